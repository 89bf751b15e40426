// The memo's cost per keystroke on a long text.
//
// A 400 x 300 memo holds about 20 KB (200 lines of 100 characters) with word
// wrap on; each step types one character at the end and lets the field
// paint, as a user typing at the end of a pasted sign-up form does. Every
// keystroke lays the whole text out again, so this shows what that costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vcl/EditCtrls.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

namespace {

class TBenchForm : public TForm {
public:
  explicit TBenchForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(0, 0, 420, 320);
    FinishCreate();
  }
};

void TypeAtTheEndOfALongMemo(benchmark::State& state)
{
  THeadlessDisplay display;
  SetDisplay(&display);
  {
    auto application = std::make_unique<TApplication>(nullptr);
    auto* form = application->CreateForm<TBenchForm>();
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 400, 300);
    std::string text;
    const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    for (int line = 0; line < 200; ++line)
      text += words.substr(0, 98) + "\r\n";
    memo->SetText(text);
    form->Show();
    memo->SetFocus();
    memo->SelectAll();
    memo->SetSelStart(static_cast<int>(text.size()));
    application->ProcessMessages();
    for (auto _ : state) {
      memo->Perform(WM_CHAR, 'x');
      application->ProcessMessages();
    }
    benchmark::DoNotOptimize(memo->SelStart());
  }
  SetDisplay(nullptr);
}

}  // namespace

BENCHMARK(TypeAtTheEndOfALongMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
