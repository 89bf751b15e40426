#include "VclTest.h"

#include "vcl/ButtonCtrls.h"
#include "vcl/ExtCtrls.h"

namespace {

using ExtCtrls = VclTest;

TEST_F(ExtCtrls, Builds) {}

}  // namespace
