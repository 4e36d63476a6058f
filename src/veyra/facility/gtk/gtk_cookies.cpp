/*
 * Reads, adds and deletes cookies through WebKit's asynchronous cookie manager, converting between
 * Cookie and libsoup's SoupCookie. Each public call moves its callback to the heap and passes it
 * through the C API as user data. The matching finish function takes it back, calls it once with a
 * result or an error message, and frees it. Nothing is kept between calls.
 */
#include "veyra/facility/gtk/gtk_cookies.hpp"

#include <utility>

namespace veyra::facility::gtk {
namespace {

Cookie from_soup(SoupCookie* c) {
  Cookie cookie;
  cookie.name = soup_cookie_get_name(c);
  cookie.value = soup_cookie_get_value(c);
  cookie.domain = soup_cookie_get_domain(c);
  if (const char* path = soup_cookie_get_path(c)) cookie.path = path;
  // A cookie without an expiry is a session cookie and leaves the field unset.
  if (GDateTime* expires = soup_cookie_get_expires(c)) cookie.expires = static_cast<double>(g_date_time_to_unix(expires));
  cookie.secure = soup_cookie_get_secure(c) != FALSE;
  cookie.http_only = soup_cookie_get_http_only(c) != FALSE;
  return cookie;
}

// A new SoupCookie; the caller frees it.
SoupCookie* to_soup(const Cookie& cookie) {
  // A max age of -1 makes a session cookie, which it stays unless an expiry is set below.
  SoupCookie* c = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain.c_str(),
                                  cookie.path.c_str(), -1);
  if (cookie.expires) {
    // The cast drops fractions of a second: 1700000000.9 becomes 1700000000.
    GDateTime* when = g_date_time_new_from_unix_utc(static_cast<gint64>(*cookie.expires));
    soup_cookie_set_expires(c, when);
    g_date_time_unref(when);
  }
  soup_cookie_set_secure(c, cookie.secure ? TRUE : FALSE);
  soup_cookie_set_http_only(c, cookie.http_only ? TRUE : FALSE);
  return c;
}

// Consumes the error, so callers must not use or free it afterwards. Null gives a general text.
std::string take_message(GError* error) {
  std::string message = error != nullptr ? error->message : "cookie operation failed";
  if (error != nullptr) g_error_free(error);
  return message;
}

// `all` must match the call that started the operation, because each has its own finish function.
void finish_cookies(GObject* source, GAsyncResult* result, gpointer data, bool all) {
  auto done = std::unique_ptr<CookiesDone>(static_cast<CookiesDone*>(data));
  GError* error = nullptr;
  auto* manager = WEBKIT_COOKIE_MANAGER(source);
  GList* list = all ? webkit_cookie_manager_get_all_cookies_finish(manager, result, &error)
                    : webkit_cookie_manager_get_cookies_finish(manager, result, &error);
  if (error != nullptr) {
    (*done)(std::unexpected(take_message(error)));
    return;
  }
  // No cookies arrive as a null list, which skips the loop and reports an empty vector as success.
  std::vector<Cookie> cookies;
  for (GList* item = list; item != nullptr; item = item->next) {
    cookies.push_back(from_soup(static_cast<SoupCookie*>(item->data)));
  }
  // The list and its cookies belong to us. They can go before the callback runs, since from_soup
  // copied the strings.
  g_list_free_full(list, +[](gpointer c) { soup_cookie_free(static_cast<SoupCookie*>(c)); });
  (*done)(std::move(cookies));
}

void finish_change(GAsyncResult* result, gpointer data, GObject* source, bool adding) {
  auto done = std::unique_ptr<CookieDone>(static_cast<CookieDone*>(data));
  GError* error = nullptr;
  auto* manager = WEBKIT_COOKIE_MANAGER(source);
  const gboolean ok = adding ? webkit_cookie_manager_add_cookie_finish(manager, result, &error)
                             : webkit_cookie_manager_delete_cookie_finish(manager, result, &error);
  // A false result without an error also counts as failure, with take_message's general text.
  if (!ok || error != nullptr) {
    (*done)(std::unexpected(take_message(error)));
  } else {
    (*done)({});
  }
}

}  // namespace

// Without a url, cookies of all sites are read.
void read_cookies(WebKitCookieManager* manager, std::optional<std::string> url, CookiesDone done) {
  auto* data = new CookiesDone(std::move(done));
  if (url) {
    webkit_cookie_manager_get_cookies(
        manager, url->c_str(), nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer d) { finish_cookies(source, result, d, false); }, data);
  } else {
    webkit_cookie_manager_get_all_cookies(
        manager, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer d) { finish_cookies(source, result, d, true); }, data);
  }
}

void add_cookie(WebKitCookieManager* manager, const Cookie& cookie, CookieDone done) {
  SoupCookie* c = to_soup(cookie);
  webkit_cookie_manager_add_cookie(
      manager, c, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer d) { finish_change(result, d, source, true); },
      new CookieDone(std::move(done)));
  // The started operation takes no ownership of the cookie, so it is freed here, without waiting
  // for the result.
  soup_cookie_free(c);
}

void remove_cookie(WebKitCookieManager* manager, const Cookie& cookie, CookieDone done) {
  SoupCookie* c = to_soup(cookie);
  webkit_cookie_manager_delete_cookie(
      manager, c, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer d) { finish_change(result, d, source, false); },
      new CookieDone(std::move(done)));
  soup_cookie_free(c);
}

}  // namespace veyra::facility::gtk
