/*
 * Turns a raw call from either transport into an InvokeRequest, or into the text of the first
 * check that failed. parse_scheme_request takes the command from the URL, the key, origin and
 * callback ids from headers, and reads the body by content type. parse_message finds the command,
 * ids, key and payload in one JSON object and is handed the origin and frame by its caller. JSON
 * goes through the caller's JsonReader in both. The invoke key is only carried along here, not
 * compared with anything.
 */
#include "veyra/ipc/invoke_request.hpp"

#include "veyra/runtime/scheme_rules.hpp"
#include "veyra/url/url.hpp"

#include <fmt/format.h>

#include <limits>

namespace veyra::ipc {
namespace {

int hex_digit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends `bytes` as UTF-8, each invalid sequence replaced by U+FFFD.
void append_utf8_lossy(std::string& out, std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char>(b0));
      ++i;
      continue;
    }
    std::size_t need = 0;
    // Bounds of the first continuation byte. The branches narrow them so that overlong forms (E0
    // 80, F0 80), surrogates (ED A0) and code points above U+10FFFF (F4 90) fail at that byte;
    // later bytes take the full 80 to BF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      // A stray continuation byte, C0, C1 or anything from F5 up cannot begin a sequence, so it is
      // replaced alone.
      out.append(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= need && i + j < bytes.size(); ++j) {
      const auto b = static_cast<unsigned char>(bytes[i + j]);
      if (b < (j == 1 ? lo : 0x80) || b > (j == 1 ? hi : 0xBF)) break;
    }
    // j stops at the first byte that does not fit, or at the end of input. For E2 82 41 it stops
    // at 2: one replacement stands for E2 82, and 41 is read next as "A". j is at least 1, so the
    // outer loop always advances.
    if (j == need + 1) {
      out.append(bytes.substr(i, need + 1));
      i += need + 1;
    } else {
      // A maximal invalid prefix becomes one replacement character.
      out.append(kReplacement);
      i += j;
    }
  }
}

std::string_view path_of(std::string_view uri) {
  std::size_t start = 0;
  if (const auto scheme_end = uri.find("://"); scheme_end != std::string_view::npos) {
    start = uri.find('/', scheme_end + 3);
    if (start == std::string_view::npos) return {};
  } else if (const auto colon = uri.find(':'); colon != std::string_view::npos) {
    start = colon + 1;
  }
  std::string_view path = uri.substr(start);
  if (const auto end = path.find_first_of("?#"); end != std::string_view::npos) path = path.substr(0, end);
  return path;
}

// The essence ("type/subtype", lower case) of a MIME type, or nothing when it does not parse.
std::optional<std::string> mime_essence(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  // Parameters are cut before the trailing blanks are trimmed, so "Text/Plain ; charset=utf-8"
  // ends as "text/plain".
  if (const auto semi = text.find(';'); semi != std::string_view::npos) text = text.substr(0, semi);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view type = text.substr(0, slash);
  const std::string_view subtype = text.substr(slash + 1);
  if (!is_header_name(type) || !is_header_name(subtype)) return std::nullopt;
  std::string essence(text);
  for (char& c : essence) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return essence;
}

enum class Presence { Absent, NotText, Text };

// Keeps a missing header apart from one with unreadable bytes, so that each can have its own
// message. value is written only for Text, and then views the string inside headers.
Presence header(const HeaderMap& headers, std::string_view name, std::string_view& value) {
  const std::string* found = headers.find(name);
  if (found == nullptr) return Presence::Absent;
  if (!is_header_text(*found)) return Presence::NotText;
  value = *found;
  return Presence::Text;
}

// The opaque origin of sandboxed and data: documents.
constexpr std::string_view kOpaqueOrigin = "null";

// Members of the posted message.
bool read_u32(const boost::json::object& object, std::string_view key, std::uint32_t& out, std::string& message) {
  const boost::json::value* v = object.if_contains(key);
  if (v == nullptr) {
    message = fmt::format("missing field `{}`", key);
    return false;
  }
  std::uint64_t value = 0;
  // Boost.JSON stores an integer as int64 when it fits and as uint64 above that, so both kinds are
  // tried. A negative number, 7.0 and "7" are all refused.
  if (const auto* u = v->if_uint64()) {
    value = *u;
  } else if (const auto* i = v->if_int64(); i != nullptr && *i >= 0) {
    value = static_cast<std::uint64_t>(*i);
  } else {
    message = fmt::format("invalid value for `{}`: expected an unsigned 32-bit integer", key);
    return false;
  }
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    message = fmt::format("invalid value for `{}`: expected an unsigned 32-bit integer", key);
    return false;
  }
  out = static_cast<std::uint32_t>(value);
  return true;
}

// Returns null, with message filled in, both for a missing member and for one of another type.
// Otherwise the pointer is into object, so the string must be copied before the object goes.
const boost::json::string* read_string(const boost::json::object& object, std::string_view key, std::string& message) {
  const boost::json::value* v = object.if_contains(key);
  if (v == nullptr) {
    message = fmt::format("missing field `{}`", key);
    return nullptr;
  }
  const auto* s = v->if_string();
  if (s == nullptr) message = fmt::format("invalid type for `{}`: expected a string", key);
  return s;
}

}  // namespace

std::string command_from_uri(std::string_view uri) {
  std::string_view path = path_of(uri);
  if (!path.empty()) path.remove_prefix(1);
  std::string decoded;
  decoded.reserve(path.size());
  bool ascii = true;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    // Needs two characters after the "%"; a cut or malformed escape such as "%2" or "%zz" stays as
    // it is. Decoding is a single pass: "%2541" gives "%41", not "A".
    if (c == '%' && i + 2 < path.size()) {
      const int hi = hex_digit(path[i + 1]);
      const int lo = hex_digit(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        c = static_cast<char>(hi * 16 + lo);
        i += 2;
      }
    }
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    decoded.push_back(c);
  }
  // UTF-8 is checked only after decoding, because one character may span several escapes, as in
  // "%C3%A9". Pure ASCII needs no check.
  if (ascii) return decoded;
  std::string valid;
  valid.reserve(decoded.size());
  append_utf8_lossy(valid, decoded);
  return valid;
}

std::expected<InvokeRequest, RequestFailure> parse_scheme_request(facility::HttpRequest request, JsonReader& reader) {
  InvokeRequest out;
  out.cmd = command_from_uri(request.uri);
  out.headers = HeaderMap(std::move(request.headers));
  // The values read below are views into out.headers, so the headers are moved there first and
  // must stay unchanged while those views are in use.
  const HeaderMap& headers = out.headers;
  std::string_view value;

  std::string content_type = "application/octet-stream";
  // A missing header and one that is not text both leave the default, which keeps the body as raw
  // bytes. A text value that does not parse ends the request.
  if (header(headers, "Content-Type", value) == Presence::Text) {
    auto essence = mime_essence(value);
    if (!essence) return std::unexpected(RequestFailure{"unknown content type"});
    content_type = std::move(*essence);
  }

  switch (header(headers, "Veyra-Invoke-Key", value)) {
    case Presence::Absent:
      return std::unexpected(RequestFailure{"missing Veyra-Invoke-Key header"});
    case Presence::NotText:
      return std::unexpected(RequestFailure{"Veyra invoke key header value must be a string"});
    case Presence::Text:
      out.invoke_key = value;
  }

  switch (header(headers, "Origin", value)) {
    case Presence::Absent:
      return std::unexpected(RequestFailure{"missing Origin header"});
    case Presence::NotText:
      return std::unexpected(RequestFailure{"Origin header value must be a string"});
    case Presence::Text:
      // An opaque origin is not a URL but is what the engine sends for a
      // sandboxed document; access control refuses it like any remote page.
      if (value != kOpaqueOrigin && !url::Url::parse(value)) {
        return std::unexpected(RequestFailure{"Origin header is not a valid URL"});
      }
      out.origin = value;
  }

  struct IdHeader {
    std::string_view name;
    CallbackFn* out;
    const char* missing;
    const char* not_text;
    const char* not_numeric;
  };
  // Callback stands before error, so when both are bad the callback's message is the one returned.
  // Each out pointer aims at a member of the request being built.
  const IdHeader ids[] = {
      {"Veyra-Callback", &out.callback, "missing Veyra-Callback header", "Veyra callback header value must be a string",
       "Veyra callback header value must be a numeric string"},
      {"Veyra-Error", &out.error, "missing Veyra-Error header", "Veyra error header value must be a string",
       "Veyra error header value must be a numeric string"},
  };
  for (const IdHeader& id : ids) {
    switch (header(headers, id.name, value)) {
      case Presence::Absent:
        return std::unexpected(RequestFailure{id.missing});
      case Presence::NotText:
        return std::unexpected(RequestFailure{id.not_text});
      case Presence::Text: {
        // "+7" and "007" both give 7; an empty value, "-1" and "4294967296" are refused.
        const auto parsed = parse_u32_decimal(value);
        if (!parsed) return std::unexpected(RequestFailure{id.not_numeric});
        *id.out = *parsed;
      }
    }
  }

  if (content_type == "application/octet-stream") {
    out.body = std::move(request.body);
  } else if (content_type == "application/json") {
    // An empty JSON body counts as an empty object; the reader would refuse it as incomplete.
    if (request.body.empty()) {
      out.body = boost::json::value(boost::json::object());
    } else {
      const std::string_view text(reinterpret_cast<const char*>(request.body.data()), request.body.size());
      auto parsed = reader.read(text);
      if (!parsed) return std::unexpected(RequestFailure{std::move(parsed.error())});
      out.body = std::move(*parsed);
    }
  } else {
    return std::unexpected(RequestFailure{fmt::format("content type {} is not implemented", content_type)});
  }
  return out;
}

std::expected<InvokeRequest, std::string> parse_message(std::string_view text, std::string origin, bool main_frame,
                                                        JsonReader& reader) {
  // The size is checked first, so an oversized text is refused without being parsed.
  if (text.size() > runtime::kMaxRequestBody) {
    return std::unexpected(fmt::format("message larger than {} bytes", runtime::kMaxRequestBody));
  }
  auto parsed = reader.read(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  auto* object = parsed->if_object();
  if (object == nullptr) return std::unexpected(std::string("invalid type: expected an object"));

  InvokeRequest out;
  out.origin = std::move(origin);
  out.main_frame = main_frame;
  std::string message;
  const auto* cmd = read_string(*object, "cmd", message);
  if (cmd == nullptr) return std::unexpected(std::move(message));
  out.cmd = *cmd;
  if (!read_u32(*object, "callback", out.callback, message)) return std::unexpected(std::move(message));
  if (!read_u32(*object, "error", out.error, message)) return std::unexpected(std::move(message));
  auto* payload = object->if_contains("payload");
  // Only absence fails: a payload of null is accepted and becomes the body.
  if (payload == nullptr) return std::unexpected(std::string("missing field `payload`"));
  const auto* key = read_string(*object, "__VEYRA_INVOKE_KEY__", message);
  if (key == nullptr) return std::unexpected(std::move(message));
  out.invoke_key = *key;

  // options and options.headers may each be left out or null; any other non-object refuses the
  // message.
  if (const auto* options = object->if_contains("options"); options != nullptr && !options->is_null()) {
    const auto* options_object = options->if_object();
    if (options_object == nullptr) return std::unexpected(std::string("invalid type for `options`: expected an object"));
    if (const auto* headers = options_object->if_contains("headers"); headers != nullptr && !headers->is_null()) {
      const auto* headers_object = headers->if_object();
      if (headers_object == nullptr) {
        return std::unexpected(std::string("invalid type for `options.headers`: expected an object"));
      }
      for (const auto& [name, value] : *headers_object) {
        const auto* text_value = value.if_string();
        if (!is_header_name(name)) return std::unexpected(std::string("invalid HTTP header name"));
        if (text_value == nullptr || !is_header_text(*text_value)) {
          return std::unexpected(std::string("invalid HTTP header value"));
        }
        // Names that differ only in case are separate JSON members and are both added; a lookup
        // then returns the first in object order.
        out.headers.add(std::string(name), std::string(*text_value));
      }
    }
    if (const auto* blocked = options_object->if_contains("customProtocolIpcBlocked")) {
      // True only for an explicit false: a missing member, true or a non-boolean leaves
      // scheme_answers off.
      out.scheme_answers = blocked->is_bool() && !blocked->get_bool();
    }
  }
  out.body = std::move(*payload);
  return out;
}

}  // namespace veyra::ipc
