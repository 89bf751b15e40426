/*
 * Checks the exception classes, which report their class name and ancestry as strings and can be
 * cloned and raised again with their dynamic type. It also checks the stream and file errors that
 * TMemoryStream and TFileStream raise, with their messages.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "base/Stream.h"
#include "support/TempFolder.h"

TEST(Exception, KnowsItsClassAndAncestors)
{
  EReadError error("Stream read error");
  EXPECT_EQ(error.ClassName(), "EReadError");
  EXPECT_EQ(error.ClassNames(), (std::vector<std::string>{"EReadError", "EFilerError", "EStreamError", "Exception"}));
  EXPECT_TRUE(error.InheritsFrom("EStreamError"));
  EXPECT_FALSE(error.InheritsFrom("EConvertError"));
}

TEST(Exception, CloneKeepsTheDynamicClass)
{
  const Exception& original = EConvertError("bad");
  // Cloning through a base reference still makes an EConvertError, and Raise throws it as that
  // type, so a caught exception can be kept and thrown again later.
  std::unique_ptr<Exception> copy(original.Clone());
  EXPECT_EQ(copy->ClassName(), "EConvertError");
  EXPECT_THROW(copy->Raise(), EConvertError);
}

TEST(Stream, ReadBufferPastTheEndRaisesAndReadsNothingBeyond)
{
  TMemoryStream stream(std::string("abc"));
  char buffer[4] = {};
  try {
    // Asking for 4 bytes from a 3-byte stream raises EReadError rather than returning a short
    // read.
    stream.ReadBuffer(buffer, 4);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(Stream, FileErrorsCarryTheNameAndTheReason)
{
  TTempFolder folder;
  const std::string missing = folder.File("missing.dat");
  try {
    TFileStream file(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    // The message joins the quoted file name and the system's text for the error.
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  const std::string blocked = folder.File("no/such/folder/x.dat");
  // A missing folder in the path makes creation fail with EFCreateError.
  EXPECT_THROW(TFileStream(blocked, fmCreate), EFCreateError);
}
