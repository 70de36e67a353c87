// Which renderer the window takes, from the setting and what the machine
// offers, before any OpenGL context is paid for.
#include <gtest/gtest.h>

#include "platform/sdl/sdl.h"

namespace {

// An unset, empty or "auto" setting leaves the choice to the machine. So does an unknown word,
// which is also reported through understood: "opengl" still gets the GPU on card_x11, and "soft"
// gets software on virtual_x.
TEST(SdlRenderer, ChoiceFollowsTheSettingThenTheMachine)
{
    const sdl_machine card_x11 = {"x11", true, true, false, false};
    const sdl_machine virtual_x = {"x11", false, false, false, false};         // Xvfb, a container
    // The first flag alone is not enough under x11, though it is for wayland_card below.
    const sdl_machine virtual_x_on_card = {"x11", true, false, false, false};  // Xvfb where a card is
    const sdl_machine vendor_glx_x11 = {"x11", false, false, true, false};
    // Differs from card_x11 only in the last flag, which must outweigh the others.
    const sdl_machine forced_soft = {"x11", true, true, false, true};
    const sdl_machine wayland_card = {"wayland", true, false, false, false};
    const sdl_machine wayland_none = {"wayland", false, false, false, false};
    // Same flags as dummy but the opposite result expected, so the driver name alone decides here.
    const sdl_machine windows = {"windows", false, false, false, false};
    const sdl_machine dummy = {"dummy", false, false, false, false};
    struct Case {
        const char* setting;
        const sdl_machine* machine;
        sdl_renderer_choice want;
        bool understood;
    } cases[] = {
        {nullptr, &card_x11, sdl_gpu, true},         {"", &card_x11, sdl_gpu, true},
        {"auto", &virtual_x, sdl_software, true},    {nullptr, &virtual_x_on_card, sdl_software, true},
        {nullptr, &vendor_glx_x11, sdl_gpu, true},   {nullptr, &forced_soft, sdl_software, true},
        {nullptr, &wayland_card, sdl_gpu, true},     {nullptr, &wayland_none, sdl_software, true},
        {nullptr, &windows, sdl_gpu, true},          {nullptr, &dummy, sdl_software, true},
        {"gpu", &virtual_x, sdl_gpu, true},          {"GPU", &virtual_x, sdl_gpu, true},
        {"software", &card_x11, sdl_software, true}, {"opengl", &card_x11, sdl_gpu, false},
        {"soft", &virtual_x, sdl_software, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves it unwritten fails
        // the check.
        bool understood = !c.understood;
        // A null setting must not be streamed as a C string, hence "(unset)".
        EXPECT_EQ(sdl_choose_renderer(c.setting, *c.machine, &understood), c.want)
            << (c.setting ? c.setting : "(unset)") << " on " << c.machine->video_driver;
        EXPECT_EQ(understood, c.understood) << (c.setting ? c.setting : "(unset)");
    }
}

}  // namespace
