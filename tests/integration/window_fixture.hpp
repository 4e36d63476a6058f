#pragma once
// The window commands called as pages call them, over the scheme transport,
// on the in-memory facility: an application whose access tables are either
// the product's or ones that let local pages in "main" reach every window
// command. The recorded window state is read back as one line of text, so a
// call that must change nothing is checked by comparing two lines.

#include "bridge_fixture.hpp"
#include "veyra/app/configured_windows.hpp"
#include "veyra/window/window_commands.hpp"

#include <fmt/format.h>

#include <string>

namespace veyra::testing {

// Every row of the window command table, granted to local pages in "main".
inline RuntimeAuthority every_window_command() {
  acl::ResolvedTables tables;
  for (const auto& row : window::window_commands().rows()) {
    tables.allowed["plugin:window|" + std::string(row.name)].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

class WindowCommandsTest : public BridgeTest {
 protected:
  // Built with every window command granted; ProductPolicy tests rebuild.
  void SetUp() override { build(every_window_command()); }

  // `authority` replaces the product's tables; none keeps them.
  void build(std::optional<RuntimeAuthority> authority) {
    app.reset();
    auto context = tovenmark::make_context(tovenmark::assets());
    context.config.app.windows.clear();
    if (authority) context.runtime_authority = std::move(*authority);
    auto built = Builder("macos").build(std::move(context), facility);
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
  }

  // A window and its web view made as the product makes them (so its events
  // reach pages), the page committed to the app's own origin.
  Page open(const std::string& label) {
    config::WindowConfig config;
    config.label = label;
    auto made = create_configured_window(handle(), config);
    EXPECT_TRUE(made.has_value()) << made.error().text();
    drain();
    const auto window = manager().get_window(label);
    const auto native = handle().runtime().context().main_thread().windows().at(window->dispatcher().id()).inner->id();
    Page page{facility.window(native)->webviews.at(0), label};
    facility.load(page.native, facility::LoadEvent::Committed, "veyra://localhost/");
    drain();
    return page;
  }

  // "ok <answer>" or "error <answer>" of one call of "plugin:window|<command>".
  std::string call(const Page& page, std::string_view command, std::string_view args = "{}",
                   std::string origin = "veyra://localhost") {
    auto exchange =
        send(page, post_keyed("plugin:window|" + std::string(command), std::string(args), std::move(origin)));
    drain();
    if (!exchange->response) return exchange->failed ? "<failed>" : "<pending>";
    return header(*exchange->response, "Veyra-Response") + " " + body_text(*exchange->response);
  }

  facility::NativeWindowId native_window(const Page& page) { return view(page).window; }
  const facility::memory::WindowState* state(const Page& page) { return facility.window(native_window(page)); }

  // What a window command can change, as one line.
  static std::string snapshot(const facility::memory::WindowState* s) {
    if (s == nullptr) return "<gone>";
    const auto& a = s->attributes;
    auto opt = [](const auto& v) { return v ? fmt::format("{}", *v) : std::string("-"); };
    auto pos = [](const std::optional<LogicalPosition<double>>& p) {
      return p ? fmt::format("{},{}", p->x, p->y) : std::string("-");
    };
    return fmt::format(
        "title={} size={}x{} at={},{} scale={} limits={}/{}/{}/{} flags={}{}{}{}{}{}{}{}{}{}{}{}{}{}{} max={} min={} "
        "vis={} sheet={} simple={} theme={} bg={} icon={} tb={}{} cursor={}{}{}/{}/{} drags={} resize={} "
        "attention={} badge={}/{} progress={}/{} entry={} skip={}",
        a.title, s->content_size.width, s->content_size.height, s->position.x, s->position.y, s->scale_factor,
        opt(a.min_width), opt(a.min_height), opt(a.max_width), opt(a.max_height), a.resizable, a.maximizable,
        a.minimizable, a.closable, a.fullscreen, a.focusable, a.decorations, a.always_on_top, a.always_on_bottom,
        a.visible_on_all_workspaces, a.content_protected, a.shadow, a.title_hidden, a.titlebar_transparent,
        a.fullsize_content_view, a.maximized, s->minimized, a.visible, s->sheet, s->simple_fullscreen,
        a.theme ? static_cast<int>(*a.theme) : -1,
        a.background_color ? fmt::format("{},{},{},{}", a.background_color->red, a.background_color->green,
                                         a.background_color->blue, a.background_color->alpha)
                           : "-",
        a.icon ? fmt::format("{}x{}", a.icon->width, a.icon->height) : "-", a.titlebar_transparent,
        a.fullsize_content_view, s->cursor_grab, s->cursor_visible, s->ignore_cursor_events,
        static_cast<int>(s->cursor_icon), pos(s->cursor_position), s->drags,
        s->resize_drag ? static_cast<int>(*s->resize_drag) : -1,
        s->attention ? (*s->attention ? static_cast<int>(**s->attention) : 9) : -1, opt(s->badge_label),
        opt(s->badge_count), s->progress.status ? static_cast<int>(*s->progress.status) : -1, opt(s->progress.progress),
        s->desktop_entry, s->skip_taskbar);
  }
};

}  // namespace veyra::testing
