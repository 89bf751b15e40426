#pragma once
// Byte values and limits of the GIF container (GIF87a and GIF89a).
//
// The reader and the writer take every magic number from here, so the two
// agree on the layout and a reader of the code can look each value up once.

#include <cstddef>
#include <cstdint>

namespace gif {

// "GIF" followed by "87a" or "89a".
constexpr char kSignature[] = "GIF";
constexpr char kVersion87a[] = "87a";
constexpr char kVersion89a[] = "89a";
constexpr size_t kSignatureSize = 3;
constexpr size_t kVersionSize = 3;

// Logical screen descriptor: width, height (16 bits each), packed byte,
// background colour index, pixel aspect ratio byte.
constexpr size_t kScreenDescriptorSize = 7;
constexpr uint8_t kScreenGlobalTableFlag = 0x80;
constexpr uint8_t kScreenResolutionMask = 0x70;
constexpr int kScreenResolutionShift = 4;
constexpr uint8_t kScreenSortFlag = 0x08;
constexpr uint8_t kTableSizeMask = 0x07;  // table entries = 2 << (packed & 7)

// Block introducers between the blocks of the file.
constexpr uint8_t kExtensionIntroducer = 0x21;  // '!'
constexpr uint8_t kImageSeparator = 0x2C;       // ','
constexpr uint8_t kTrailer = 0x3B;              // ';'
constexpr uint8_t kBlockTerminator = 0x00;

// Image descriptor after the separator: left, top, width, height, packed byte.
constexpr size_t kImageDescriptorSize = 9;
constexpr uint8_t kImageLocalTableFlag = 0x80;
constexpr uint8_t kImageInterlaceFlag = 0x40;
constexpr uint8_t kImageSortFlag = 0x20;

// Extension labels.
constexpr uint8_t kLabelGraphicControl = 0xF9;
constexpr uint8_t kLabelPlainText = 0x01;
constexpr uint8_t kLabelApplication = 0xFF;
constexpr uint8_t kLabelComment = 0xFE;

// Size byte of the fixed block of each extension kind (the fixed part is that
// byte plus as many bytes as it says).
constexpr uint8_t kGraphicControlBlockSize = 4;
constexpr uint8_t kPlainTextBlockSize = 12;
constexpr uint8_t kApplicationBlockSize = 11;

// Graphic control extension: packed byte, delay (1/100 s), transparent index.
constexpr uint8_t kControlTransparentFlag = 0x01;
constexpr uint8_t kControlUserInputFlag = 0x02;
constexpr uint8_t kControlDisposalMask = 0x1C;
constexpr int kControlDisposalShift = 2;

// Application extensions that carry the loop count, and the layout of their
// first data sub-block: sub-block id 1, then the count as 16 bits.
constexpr char kLoopApplicationNetscape[] = "NETSCAPE2.0";
constexpr char kLoopApplicationAnimexts[] = "ANIMEXTS1.0";
constexpr size_t kApplicationIdentifierSize = 11;
constexpr uint8_t kLoopSubBlockId = 1;
constexpr size_t kLoopSubBlockSize = 3;
constexpr int kMaxLoopCount = 30000;

// Colour tables hold 2 to 256 RGB entries.
constexpr int kMaxColors = 256;
constexpr size_t kMaxSubBlockSize = 255;

// LZW: codes are at most 12 bits wide, so the string table has 4096 entries.
constexpr int kLzwMaxCodeBits = 12;
constexpr int kLzwTableSize = 1 << kLzwMaxCodeBits;
constexpr int kLzwMinCodeSize = 2;
constexpr int kLzwMaxCodeSize = 9;

}  // namespace gif
