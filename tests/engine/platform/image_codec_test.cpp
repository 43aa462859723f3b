#include "engine/platform/image_codec.h"

#include <gtest/gtest.h>

namespace zs {
namespace {

std::string SmallPng() {
  Texture2D texture(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) texture.at(x, y)[0] = static_cast<unsigned char>(x * 60 + y);
  return Images::EncodePng(texture, 4);
}

TEST(ImageCodec, APngDeclaringAChunkLongerThanItselfIsRefusedBeforeDecoding) {
  std::string png = SmallPng();
  std::string error;
  auto decoded = Images::Decode(png, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 4);
  EXPECT_EQ(decoded->at(3, 2)[0], 3 * 60 + 2);

  // An extra image-data chunk just before the end that claims 1.6 GB: the decoder would make room for
  // all of it before finding the bytes missing.
  std::size_t end = png.rfind("IEND") - 4;
  std::string huge = png.substr(0, end) + std::string("\x63\xb8\x45\xed", 4) + "IDAT" + png.substr(end);
  EXPECT_FALSE(Images::Decode(huge, error));
  EXPECT_NE(error.find("longer than the file"), std::string::npos) << error;
}

}  // namespace
}  // namespace zs
