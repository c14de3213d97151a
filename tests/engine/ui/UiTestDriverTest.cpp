/*
 * Checks the test driver itself: the text it dumps for a widget tree and what a tap reports. Both
 * tests use the tree built in the fixture's constructor, so any change there alters the expected
 * dump.
 */
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/platform/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class UiTestDriverTest : public UiFixture {
  protected:
    UiTestDriverTest() {
        Canvas& canvas = MakeCanvas("Canvas", 10);
        GameObject& panel = MakeImage("Panel", canvas.transform(), 0, 0, 400, 300);
        GameObject& ok = MakeImage("OkButton", panel.transform(), 10, 10, 100, 40);
        ok.AddComponent<Button>().SetInteractable(false);
        // The label gets no size or anchors. The dump shows it 100x100 and centred on the button,
        // whose centre is (60, 30), hence its corner at (10, -20).
        Text& label = CreateUiObject("Label", &ok.transform()).AddComponent<Text>();
        label.SetText("确定\n OK");
        label.SetColor({1, 1, 1, 0.5f});
        Image& cd = MakeImage("CD", panel.transform(), 200, 10, 50, 50).GetComponent<Image>()[0];
        cd.SetType(Image::Type::Filled);
        cd.SetFillAmount(0.25f);
        // Switched off last, so the dump must still list it, marked inactive, while a tap must
        // fail.
        cd.gameObject().SetActive(false);
    }
};

TEST_F(UiTestDriverTest, DumpListsTextsFlagsFillAndRects) {
    EXPECT_EQ(ui().Dump(),
              "Canvas rect=(0,0,1280,720) Canvas(order=10)\n"
              "  Panel rect=(0,0,400,300) Image(sprite=none, color=(1,1,1,1))\n"
              "    OkButton rect=(10,10,100,40) Image(sprite=none, color=(1,1,1,1)) Button(notInteractable)\n"
              "      Label rect=(10,-20,100,100) Text(\"确定\\n OK\", color=(1,1,1,0.5))\n"
              "    CD (inactive) rect=(200,10,50,50) Image(sprite=none, color=(1,1,1,1), fill=0.25)\n");
    // Given a path, the dump starts at that object, without indentation.
    EXPECT_EQ(ui().Dump("Canvas/Panel/CD"),
              "CD (inactive) rect=(200,10,50,50) Image(sprite=none, color=(1,1,1,1), fill=0.25)\n");
}

TEST_F(UiTestDriverTest, TapReportsMissingHiddenAndReachedWidgets) {
    LogCapture log;
    EXPECT_FALSE(ui().Tap("Canvas/Panel/Nothing"));
    EXPECT_FALSE(ui().Tap("Canvas/Panel/CD"));
    // The button is not interactable, yet the tap succeeds: the result tells whether the widget
    // was reached, not whether a click was acted on.
    EXPECT_TRUE(ui().Tap("Canvas/Panel/OkButton"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace engine::test
