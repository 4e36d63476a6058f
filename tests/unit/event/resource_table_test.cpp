// Resource tables, images and the image argument pages pass.
#include "veyra/app/resource_table.hpp"
#include "../app/app_fixture.hpp"
#include "veyra/app/image.hpp"
#include "veyra/app/js_image.hpp"
#include "veyra/app/resource_release.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

namespace veyra {
namespace {

// Exercises resource tables, images and the conversion from JSON to an image, up to closing
// resources in a running application. Counted stands in for a resource: its close() adds one to an
// int owned by the test, so the int has to outlive the entry, and the total shows how often the
// tables really closed something. Ids come from add() and are then passed to get(), close() or
// close_resource(). Page arguments take two steps: js_image_from_json picks a variant form, then
// into_img turns that form into an image, with a table at hand for resource ids.
struct Counted : Resource {
  int* closes;
  explicit Counted(int* c) : closes(c) {}
  void close() override { ++*closes; }
};

TEST(ResourceTable, AnEntryOfAnotherKindAnswersLikeAMissingId) {
  ResourceTable table;
  int closes = 0;
  const auto image = table.add(std::make_shared<Image>(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1));
  const auto other = table.add(std::make_shared<Counted>(&closes));
  EXPECT_EQ(table.get<Image>(image).value()->width(), 1u);
  auto wrong = table.get<Image>(other);
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().text(), "The resource id " + std::to_string(other) + " is invalid.");
  // The id itself is valid: asking for the base type Resource finds the entry, so the failure
  // above comes from the kind alone.
  EXPECT_TRUE(table.get<Resource>(other).has_value());
  EXPECT_EQ(table.get<Counted>(image).error().text(), "The resource id " + std::to_string(image) + " is invalid.");
  // Failed lookups leave both entries in place.
  EXPECT_EQ(table.size(), 2u);
}

TEST(ResourceTable, CloseCallsCloseOnceAndThenTheIdIsInvalidWhileClearClosesNothing) {
  ResourceTable table;
  int closes = 0;
  const auto id = table.add(std::make_shared<Counted>(&closes));
  EXPECT_TRUE(table.close(id).has_value());
  EXPECT_EQ(closes, 1);
  auto again = table.close(id);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().text(), "The resource id " + std::to_string(id) + " is invalid.");

  // A second reference kept outside the table makes the drop measurable: the count falls back to 1
  // once the table lets go.
  auto held = std::make_shared<Counted>(&closes);
  table.add(held);
  table.add(std::make_shared<Counted>(&closes));
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(closes, 1);            // clearing closes nothing
  EXPECT_EQ(held.use_count(), 1);  // it only drops the table's references
}

TEST(Image, ABorrowedImageCopiesItsPixelsWhenMadeOwned) {
  static constexpr std::uint8_t kPixels[] = {9, 8, 7, 6};
  // A span makes a borrowed image that points at kPixels, so the array has to live as long as the
  // image does.
  const Image borrowed(std::span<const std::uint8_t>(kPixels), 1, 1);
  EXPECT_FALSE(borrowed.owned());
  const auto owned = borrowed.to_owned();
  EXPECT_TRUE(owned.owned());
  // A different address with equal contents proves a copy rather than a second view of the same
  // array.
  EXPECT_NE(owned.rgba().data(), kPixels);
  EXPECT_TRUE(std::ranges::equal(owned.rgba(), kPixels));
  // The length is not tied to the size.
  const Image loose(std::vector<std::uint8_t>{1, 2, 3, 4}, 2, 2);
  // A 2 by 2 RGBA image would take 16 bytes, yet the 4 given are kept as they are.
  EXPECT_EQ(loose.rgba().size(), 4u);
}

TEST(JsImage, FormsAreTriedInOrderAndTheFirstThatFitsWins) {
  struct Case {
    const char* json;
    std::size_t form;  // index in the variant; npos: no form fits
  };
  // The largest size_t value, which no index of a fitting form can equal.
  constexpr auto kNone = static_cast<std::size_t>(-1);
  // Bytes must be whole numbers from 0 to 255, so [256], [-1] and [1.5] fit nothing. A bare number
  // must fit 32 unsigned bits: 4294967295 passes and 4294967296 does not. An object needs its
  // three members with the right types, while an extra one is ignored.
  const Case cases[] = {
      {R"("/tmp/icon.png")", 0},
      {"[]", 1},
      {"[0,255,7]", 1},
      {"7", 2},
      {"0", 2},
      {"4294967295", 2},
      {R"({"rgba":[1,2,3,4],"width":1,"height":1})", 3},
      {R"({"rgba":[],"width":0,"height":0,"extra":true})", 3},
      {"[256]", kNone},
      {"[-1]", kNone},
      {"[1.5]", kNone},
      {"-1", kNone},
      {"7.5", kNone},
      {"4294967296", kNone},
      {"null", kNone},
      {"true", kNone},
      {R"({"rgba":[1],"width":-1,"height":1})", kNone},
      {R"({"rgba":[1],"width":1})", kNone},
      {R"({"rgba":"abc","width":1,"height":1})", kNone},
  };
  for (const auto& c : cases) {
    auto image = js_image_from_json(boost::json::parse(c.json));
    if (c.form == kNone) {
      ASSERT_FALSE(image.has_value()) << c.json;
      EXPECT_EQ(image.error(), "data did not match any variant of untagged enum JsImage");
    } else {
      ASSERT_TRUE(image.has_value()) << c.json;
      EXPECT_EQ(image->index(), c.form) << c.json;
    }
  }
}

TEST(JsImage, ConvertsResourcesAndPixelsAndRefusesWhatItCannotDecode) {
  ResourceTable table;
  int closes = 0;
  // 2 * 2 pixels of 4 bytes each give the 16 bytes.
  const auto image = table.add(std::make_shared<Image>(std::vector<std::uint8_t>(16), 2, 2));
  const auto other = table.add(std::make_shared<Counted>(&closes));
  EXPECT_EQ(into_img(js_image::Resource{image}, table).value()->height(), 2u);
  EXPECT_EQ(into_img(js_image::Resource{other}, table).error().text(),
            "The resource id " + std::to_string(other) + " is invalid.");
  // Pixels given inline become a new image without any entry in the table.
  auto made = into_img(js_image::Rgba{{1, 2, 3, 4}, 1, 1}, table);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ((*made)->rgba().size(), 4u);
  EXPECT_EQ(into_img(js_image::Path{"/x.png"}, table).error().text(), "expected RGBA image data, found a file path");
  EXPECT_EQ(into_img(js_image::Bytes{{1}}, table).error().text(), "expected RGBA image data, found raw bytes");
}

class ResourceReleaseTest : public testing::AppTest {};

TEST_F(ResourceReleaseTest, CloseLooksInTheWebviewThenItsWindowThenTheApplication) {
  config::WindowConfig main;
  main.label = "main";
  main.url = config::WebviewUrl::from_text("https://app.example/");
  // Copying main keeps the same URL, so the two windows differ only in their labels.
  config::WindowConfig second = main;
  second.label = "second";
  build(Builder("macos"), testing::test_context({main, second}));
  // This has to be set before run_return, because the test goes on after that call.
  facility.loop().set_return_when_idle(true);
  app->run_return([](const AppHandle&, RunEvent&) {});
  auto webview = *manager().get_webview("main");
  auto window = *manager().get_window("main");
  auto elsewhere = *manager().get_webview("second");
  int closes = 0;
  // Four entries in four separate tables share one counter, so the total tells how many were
  // closed, whichever table held them.
  const auto in_webview = webview.resources().add(std::make_shared<Counted>(&closes));
  const auto in_window = window.resources().add(std::make_shared<Counted>(&closes));
  const auto in_app = manager().resources.add(std::make_shared<Counted>(&closes));
  const auto in_other = elsewhere.resources().add(std::make_shared<Counted>(&closes));
  for (auto id : {in_webview, in_window, in_app}) EXPECT_TRUE(close_resource(webview, id).has_value());
  EXPECT_EQ(closes, 3);
  // Another web view's resource is out of reach.
  auto foreign = close_resource(webview, in_other);
  ASSERT_FALSE(foreign.has_value());
  EXPECT_EQ(foreign.error().text(), "The resource id " + std::to_string(in_other) + " is invalid.");
  EXPECT_EQ(elsewhere.resources().size(), 1u);
  // The application's entry was removed by its first close, so the same id now fails in the whole
  // search.
  EXPECT_FALSE(close_resource(webview, in_app).has_value());
}

}  // namespace
}  // namespace veyra
