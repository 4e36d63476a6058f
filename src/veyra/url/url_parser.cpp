/*
 * Parses a URL with a state machine that writes the serialised href while it reads the input.
 * UrlParser::parse cleans the input, run() walks it and records component offsets as the text is
 * appended, and finish() adjusts one form that would otherwise read back differently. For relative
 * input, pieces of the base's href are copied together with their offsets instead of being parsed
 * again. finish() may follow only a successful run(), since a failed one leaves the Url half
 * built. The path state can also be driven alone to canonicalise a bare path.
 */
#include "veyra/url/url_parser.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "veyra/url/host.hpp"
#include "veyra/url/percent_encoding.hpp"
#include "veyra/url/utf8.hpp"

namespace veyra::url {
namespace {

using detail::EncodeSet;

// Lies outside the 0 to 255 that at() returns for real bytes, so no input byte can pass for the
// end.
constexpr int eof = -1;

bool is_alpha(int c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) noexcept { return c >= '0' && c <= '9'; }
char to_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Lowers only the first argument; the second has to be lower case already.
bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != b[i]) return false;
  }
  return true;
}

// The escaped form can still be seen in the written output because the path encode set leaves "%"
// alone.
bool is_single_dot(std::string_view s) noexcept { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot(std::string_view s) noexcept {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

bool is_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

// The letter has to be a whole segment: "C:/x" and "C|" qualify, while "C:x" is an ordinary name.
bool starts_with_windows_drive_letter(std::string_view s) noexcept {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Removes C0 controls and spaces around the input, and tabs and newlines inside
// it; replaces malformed UTF-8. Returns a view of input or of scratch.
std::string_view clean_input(std::string_view input, std::string& scratch) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  bool has_tab_or_newline = false;
  bool ascii = true;
  std::size_t i = 0;
  // Eight bytes at a time while they are printable ASCII.
  for (; i + 8 <= input.size(); i += 8) {
    std::uint64_t block;
    std::memcpy(&block, input.data() + i, 8);
    // Sets the high bit of bytes below 0x20: 0x09 - 0x20 wraps to 0xE9, whereas 0x41 - 0x20 = 0x21
    // stays clear. A borrow can also flag a neighbouring byte, but that merely sends the block to
    // the slower loop.
    const std::uint64_t below_space = (block - 0x2020202020202020ULL) & ~block & 0x8080808080808080ULL;
    // Leaves i at the start of this block, so the loop below examines its bytes one by one and
    // sets the flags. The blocks already passed can affect neither flag.
    if (((block & 0x8080808080808080ULL) | below_space) != 0) break;
  }
  for (; i < input.size(); ++i) {
    const char c = input[i];
    has_tab_or_newline |= c == '\t' || c == '\n' || c == '\r';
    ascii &= static_cast<unsigned char>(c) < 0x80;
  }
  if (has_tab_or_newline) {
    std::string stripped;
    stripped.reserve(input.size());
    for (char c : input) {
      if (c != '\t' && c != '\n' && c != '\r') stripped.push_back(c);
    }
    scratch = std::move(stripped);
    input = scratch;
  }
  if (!ascii && !detail::is_valid_utf8(input)) {
    // input may be a view of scratch by now, so the repaired text is built in a separate string
    // before scratch is replaced.
    std::string sanitised;
    detail::append_sanitised_utf8(sanitised, input);
    scratch = std::move(sanitised);
    input = scratch;
  }
  return input;
}

// Bytes a state copies as they are: ASCII, outside its encode set, and not a
// byte that ends the component.
using PlainTable = std::array<bool, 256>;

// Entries from 0x80 up stay false, because those bytes need encoding in every set.
PlainTable make_plain_table(EncodeSet set, std::string_view stops) {
  PlainTable table{};
  for (unsigned b = 0; b < 0x80; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    table[b] = !detail::must_encode(byte, set) && stops.find(static_cast<char>(byte)) == std::string_view::npos;
  }
  return table;
}

// Path (special, other), query (special, other), fragment.
const std::array<PlainTable, 5> plain_tables = {
    make_plain_table(EncodeSet::path, "/\\?#"), make_plain_table(EncodeSet::path, "/?#"),
    make_plain_table(EncodeSet::special_query, "#"), make_plain_table(EncodeSet::query, "#"),
    make_plain_table(EncodeSet::fragment, ""),
};

// A state either consumes the current byte or steps p back by one, so that the next state sees the
// same byte again.
enum class State : std::uint8_t {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// What of the base URL to copy.
enum class Copy : std::uint8_t { authority, path, query };

}  // namespace

// Writes straight into the href_ of the Url it is given, through out_. The stored offsets are
// positions in that string, so text inserted before a component must shift the offsets behind it.
// The Url, the input text and the base are held by reference, view or pointer and have to outlive
// the machine.
class UrlParser::Machine {
 public:
  Machine(Url& url, std::string_view input, const Url* base) : url_(url), out_(url.href_), in_(input), base_(base) {}

  bool run();
  void finish();

  // Path state used on its own (URLPattern canonicalisation).
  void run_path_only(bool special) {
    // http stands in for the special schemes here: the path state then treats a backslash as a
    // slash, yet applies no drive letter rules, which need file.
    url_.scheme_kind_ = special ? SchemeKind::http : SchemeKind::other;
    url_.path_start_ = 0;
    // With the override set, "?" and "#" no longer end the path and are percent-encoded as part of
    // it.
    state_override_ = true;
    std::ptrdiff_t p = 0;
    // path_state() writes the slash when it opens a segment, so a leading one in the input is
    // skipped. "/a" and "a" both come out as "/a".
    if (!in_.empty() && (in_[0] == '/' || (special && in_[0] == '\\'))) p = 1;
    if (in_.empty()) return;
    for (;; ++p) {
      // The last round passes eof, which closes the final segment and resolves it if it is a dot
      // segment.
      path_state(at(p));
      if (p >= static_cast<std::ptrdiff_t>(in_.size())) break;
    }
  }

 private:
  int at(std::ptrdiff_t p) const noexcept {
    // The cast to unsigned char matters: where char is signed, byte 0xFF would otherwise equal
    // eof.
    return p < static_cast<std::ptrdiff_t>(in_.size()) ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p)]) : eof;
  }
  std::string_view remaining(std::ptrdiff_t p) const noexcept {
    const auto next = static_cast<std::size_t>(p + 1);
    return next < in_.size() ? in_.substr(next) : std::string_view();
  }
  bool special() const noexcept { return url_.scheme_kind_ != SchemeKind::other; }
  bool is_file() const noexcept { return url_.scheme_kind_ == SchemeKind::file; }
  std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(out_.size()); }

  void set_scheme_from_base() {
    out_.assign(base_->href_, 0, base_->scheme_end_ + 1);
    url_.scheme_end_ = base_->scheme_end_;
    url_.scheme_kind_ = base_->scheme_kind_;
  }
  void no_authority() {
    // With the offsets all equal, has_credentials() is false and the hostname slice is empty.
    url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.scheme_end_ + 1;
    url_.host_kind_ = HostKind::none;
  }
  void copy_base(Copy what);
  void begin_authority() {
    out_.append("//");
    // Provisional offsets just after the slashes. They are already right for an empty host; the
    // authority and host states move them otherwise.
    url_.username_end_ = url_.host_start_ = url_.host_end_ = size();
  }
  void begin_path() { url_.path_start_ = size(); }
  void shorten_path();
  void path_state(int c);
  bool host_state(std::ptrdiff_t& p, int c);
  bool file_host_state(std::ptrdiff_t& p, int c);
  void begin_query() {
    url_.query_start_ = size();
    out_.push_back('?');
  }
  void begin_fragment() {
    url_.fragment_start_ = size();
    out_.push_back('#');
  }
  void append_credentials(std::string_view chunk);

  // Copies the run of bytes from p that need no encoding and end nothing in
  // this state; leaves p on the last byte copied.
  bool copy_plain_run(std::ptrdiff_t& p, const PlainTable& plain) {
    std::size_t q = static_cast<std::size_t>(p);
    while (q < in_.size() && plain[static_cast<unsigned char>(in_[q])]) ++q;
    const auto end = static_cast<std::ptrdiff_t>(q);
    // Also covers p at the end of the input or on a byte that needs handling. The caller then
    // processes that single byte itself.
    if (end - p < 2) return false;
    out_.append(in_.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
    // The loop in run() adds one after each state, so p has to stop on the last copied byte rather
    // than behind it.
    p = end - 1;
    return true;
  }

  Url& url_;
  std::string& out_;
  std::string_view in_;
  const Url* base_;
  State state_ = State::scheme_start;
  bool state_override_ = false;

  std::ptrdiff_t buffer_start_ = 0;  // start of the pending buffer in the input
  // Once set, a further "@" shows that the earlier one belonged to the credentials.
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  // The colon is held back until a password byte arrives, so "u:@h" is written as "u@h".
  bool password_colon_written_ = false;
  // True from the moment a segment's slash is written until the segment ends; segment_start_ then
  // points just behind that slash.
  bool segment_open_ = false;
  std::uint32_t segment_start_ = 0;
  std::uint32_t port_ = 0;
  bool port_digits_ = false;
};

// Replaces the output with the base's href up to the requested component and takes over the
// matching offsets. The fragment is never copied. What was written before, such as the scheme, is
// overwritten, so this has to run before any new component is appended.
void UrlParser::Machine::copy_base(Copy what) {
  const Url& base = *base_;
  if (base.has_host()) {
    out_.assign(base.href_, 0, base.path_start_);
    url_.username_end_ = base.username_end_;
    url_.host_start_ = base.host_start_;
    url_.host_end_ = base.host_end_;
    url_.port_ = base.port_;
  } else {
    // Stops right after the scheme's colon, which leaves out a "/." that the base may carry before
    // its path; finish() adds it again if the new path needs it.
    out_.assign(base.href_, 0, base.scheme_end_ + 1);
    no_authority();
  }
  url_.scheme_end_ = base.scheme_end_;
  url_.scheme_kind_ = base.scheme_kind_;
  url_.host_kind_ = base.host_kind_;
  // The copied prefix ends exactly where the base's path began, so the offset is valid even when
  // nothing more is copied.
  begin_path();
  if (what == Copy::authority) return;
  out_.append(std::string_view(base.href_).substr(base.path_start_, base.path_end() - base.path_start_));
  url_.opaque_path_ = base.opaque_path_;
  if (what == Copy::path) return;
  if (base.query_start_ != Url::npos) {
    url_.query_start_ = size();
    const std::uint32_t end = base.fragment_start_ != Url::npos ? base.fragment_start_ : static_cast<std::uint32_t>(base.href_.size());
    out_.append(std::string_view(base.href_).substr(base.query_start_, end - base.query_start_));
  }
}

// Drops the last segment with its slash: "/a/b" becomes "/a", and "/a" becomes empty. An empty
// path stays as it is.
void UrlParser::Machine::shorten_path() {
  const std::string_view path = std::string_view(out_).substr(url_.path_start_);
  if (path.empty()) return;
  // A file path made up of just a drive letter is kept, so ".." cannot climb above "/C:".
  if (is_file() && path.rfind('/') == 0 && is_normalized_windows_drive_letter(path.substr(1))) return;
  out_.resize(url_.path_start_ + path.rfind('/'));
}

// Writes one piece of the credentials. The first colon over all pieces ends the username; later
// colons belong to the password and are escaped as "%3A".
void UrlParser::Machine::append_credentials(std::string_view chunk) {
  for (char c : chunk) {
    if (c == ':' && !password_token_seen_) {
      password_token_seen_ = true;
      url_.username_end_ = size();
      continue;
    }
    if (password_token_seen_ && !password_colon_written_) {
      out_.push_back(':');
      password_colon_written_ = true;
    }
    detail::append_percent_encoded(out_, std::string_view(&c, 1), EncodeSet::userinfo);
  }
}

// Handles one byte of the path, or eof. Bytes go to the output at once, and dot segments are
// recognised there when the segment ends, then cut off again. The slash is written when a segment
// opens, not when the previous one ends.
void UrlParser::Machine::path_state(int c) {
  const bool slash = c == '/' || (special() && c == '\\');
  const bool ends = c == eof || slash || (!state_override_ && (c == '?' || c == '#'));
  if (!segment_open_) {
    out_.push_back('/');
    segment_start_ = size();
    segment_open_ = true;
  }
  if (!ends) {
    const char byte = static_cast<char>(c);
    detail::append_percent_encoded(out_, std::string_view(&byte, 1), EncodeSet::path);
    return;
  }
  segment_open_ = false;
  const std::string_view segment = std::string_view(out_).substr(segment_start_);
  if (is_double_dot(segment)) {
    // Removes the ".." with its slash, then the segment before it. For "/a/b/../c" the output goes
    // from "/a/b/.." to "/a/b" to "/a", and the next segment makes it "/a/c".
    out_.resize(segment_start_ - 1);
    shorten_path();
    // When the dots end the path, an empty last segment remains: "/a/.." gives "/".
    if (!slash) out_.push_back('/');
  } else if (is_single_dot(segment)) {
    // Before another slash "/." vanishes altogether; at the end of the path its slash stays, so
    // "/a/." gives "/a/".
    out_.resize(slash ? segment_start_ - 1 : segment_start_);
  } else if (is_file() && segment_start_ - 1 == url_.path_start_ && is_windows_drive_letter(segment)) {
    // Rewrites a leading "C|" as "C:", the one form that shorten_path() recognises as a drive
    // letter.
    out_[segment_start_ + 1] = ':';
  }
  if (c == '?') {
    begin_query();
    state_ = State::query;
  } else if (c == '#') {
    begin_fragment();
    state_ = State::fragment;
  }
}

// Host state: the buffer runs from buffer_start_ to p.
bool UrlParser::Machine::host_state(std::ptrdiff_t& p, int c) {
  const bool colon = c == ':' && !inside_brackets_;
  const bool ends = c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  if (!colon && !ends) {
    // Colons inside brackets belong to an IPv6 address and must not start the port.
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    return true;
  }
  const std::string_view buffer =
      in_.substr(static_cast<std::size_t>(buffer_start_), static_cast<std::size_t>(p - buffer_start_));
  if (buffer.empty() && (colon || special())) return false;
  url_.host_start_ = size();
  if (buffer.empty()) {
    url_.host_kind_ = HostKind::empty;
  } else {
    // The flag is true for schemes that are not special. Without a result the whole parse fails.
    const std::optional<HostKind> kind = detail::append_host(out_, buffer, !special());
    if (!kind) return false;
    url_.host_kind_ = *kind;
  }
  url_.host_end_ = size();
  if (colon) {
    state_ = State::port;
  } else {
    begin_path();
    state_ = State::path_start;
    // Hands the byte that ended the host to the path start state.
    --p;
  }
  return true;
}

// Waits for the byte that ends the host, then judges the whole buffer. A file URL takes no port
// here, so a colon does not split the buffer.
bool UrlParser::Machine::file_host_state(std::ptrdiff_t& p, int c) {
  if (!(c == eof || c == '/' || c == '\\' || c == '?' || c == '#')) return true;
  const std::string_view buffer = in_.substr(static_cast<std::size_t>(buffer_start_), static_cast<std::size_t>(p - buffer_start_));
  --p;
  url_.host_start_ = size();
  if (is_windows_drive_letter(buffer)) {
    // The drive letter is the first path segment; the host stays empty.
    url_.host_end_ = size();
    url_.host_kind_ = HostKind::empty;
    begin_path();
    p = buffer_start_ - 1;
    state_ = State::path;
    return true;
  }
  if (buffer.empty()) {
    url_.host_kind_ = HostKind::empty;
  } else {
    const std::optional<HostKind> kind = detail::append_host(out_, buffer, false);
    if (!kind) return false;
    url_.host_kind_ = *kind;
    if (std::string_view(out_).substr(url_.host_start_) == "localhost") {
      out_.resize(url_.host_start_);
      url_.host_kind_ = HostKind::empty;
    }
  }
  url_.host_end_ = size();
  begin_path();
  state_ = State::path_start;
  return true;
}

// Runs one state per round and returns false on failure. The end of the input is a round of its
// own with c == eof, so each state can complete its component. A state that steps p back at eof
// gives its successor an eof round too.
bool UrlParser::Machine::run() {
  const auto n = static_cast<std::ptrdiff_t>(in_.size());
  for (std::ptrdiff_t p = 0;; ++p) {
    int c = at(p);
    switch (state_) {
      case State::scheme_start:
        if (is_alpha(c)) {
          state_ = State::scheme;
          buffer_start_ = p;
        } else {
          state_ = State::no_scheme;
          --p;
        }
        break;

      case State::scheme:
        while (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') c = at(++p);
        if (c == ':') {
          // Nothing is written before the colon is found, because until then the text may still be
          // a relative path such as "abc/d".
          for (std::ptrdiff_t i = buffer_start_; i < p; ++i) out_.push_back(to_lower(in_[static_cast<std::size_t>(i)]));
          url_.scheme_end_ = size();
          url_.scheme_kind_ = detail::scheme_kind_of(out_);
          out_.push_back(':');
          if (is_file()) {
            state_ = State::file;
          } else if (special() && base_ != nullptr && base_->scheme() == std::string_view(out_).substr(0, url_.scheme_end_)) {
            state_ = State::special_relative_or_authority;
          } else if (special()) {
            state_ = State::special_authority_slashes;
          } else if (remaining(p).starts_with('/')) {
            state_ = State::path_or_authority;
            // Steps over the slash just seen in the lookahead. The next byte tells an authority
            // from a path.
            ++p;
          } else {
            no_authority();
            begin_path();
            url_.opaque_path_ = true;
            state_ = State::opaque_path;
          }
        } else {
          out_.clear();
          state_ = State::no_scheme;
          // Restarts at the first byte once the loop adds one.
          p = -1;
        }
        break;

      case State::no_scheme:
        // Input without a scheme needs a base, and a base with an opaque path accepts nothing but
        // a fragment.
        if (base_ == nullptr || (base_->opaque_path_ && c != '#')) return false;
        if (base_->opaque_path_) {
          copy_base(Copy::query);
          begin_fragment();
          state_ = State::fragment;
        } else {
          state_ = base_->scheme_kind_ == SchemeKind::file ? State::file : State::relative;
          --p;
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && remaining(p).starts_with('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++p;
        } else {
          state_ = State::relative;
          --p;
        }
        break;

      case State::path_or_authority:
        if (c == '/') {
          state_ = State::authority;
          begin_authority();
          buffer_start_ = p + 1;
        } else {
          no_authority();
          begin_path();
          state_ = State::path;
          --p;
        }
        break;

      case State::relative:
        // The output is empty when the input had no scheme. The scheme kind has to be known before
        // the next line, which treats a backslash as a slash only for special schemes.
        if (out_.empty()) set_scheme_from_base();
        if (c == '/' || (special() && c == '\\')) {
          state_ = State::relative_slash;
        } else if (c == '?') {
          copy_base(Copy::path);
          begin_query();
          state_ = State::query;
        } else if (c == '#') {
          copy_base(Copy::query);
          begin_fragment();
          state_ = State::fragment;
        } else if (c == eof) {
          copy_base(Copy::query);
        } else {
          copy_base(Copy::path);
          shorten_path();
          state_ = State::path;
          --p;
        }
        break;

      case State::relative_slash:
        if (special() && (c == '/' || c == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          state_ = State::authority;
          begin_authority();
          buffer_start_ = p + 1;
        } else {
          // A single slash keeps the base's host and port but none of its path.
          copy_base(Copy::authority);
          state_ = State::path;
          --p;
        }
        break;

      case State::special_authority_slashes:
        state_ = State::special_authority_ignore_slashes;
        if (c == '/' && remaining(p).starts_with('/')) {
          ++p;
        } else {
          --p;
        }
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state_ = State::authority;
          begin_authority();
          buffer_start_ = p;
          --p;
        }
        break;

      case State::authority:
        // Stops on the last byte at the latest, so that eof arrives in a round of its own.
        while (c != eof && c != '@' && c != '/' && c != '?' && c != '#' && c != '\\' && p + 1 < n) {
          ++p;
          c = at(p);
        }
        if (c == '@') {
          // Only the last "@" separates the host. In "a@b@h" the second one shows that the first
          // was data, and the username becomes "a%40b".
          if (at_sign_seen_) append_credentials("%40");
          at_sign_seen_ = true;
          append_credentials(in_.substr(static_cast<std::size_t>(buffer_start_), static_cast<std::size_t>(p - buffer_start_)));
          buffer_start_ = p + 1;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen_ && buffer_start_ == p) return false;
          if (!password_token_seen_) url_.username_end_ = size();
          if (size() > url_.scheme_end_ + 3) out_.push_back('@');
          url_.host_start_ = size();
          // The scan had to run ahead to find out whether an "@" follows; the host state now
          // rereads the text from the host's first byte.
          p = buffer_start_ - 1;
          state_ = State::host;
        }
        break;

      case State::host:
        if (is_file()) {
          state_ = State::file_host;
          --p;
        } else {
          while (c != eof && c != ':' && c != '/' && c != '?' && c != '#' && c != '[' && c != ']' && c != '\\' &&
                 p + 1 < n) {
            ++p;
            c = at(p);
          }
          if (!host_state(p, c)) return false;
        }
        break;

      case State::port:
        if (is_digit(c)) {
          port_digits_ = true;
          port_ = port_ * 10 + static_cast<std::uint32_t>(c - '0');
          // Checked after each digit, so the 32-bit value cannot overflow however many digits
          // follow. Leading zeros are harmless: "0080" is 80.
          if (port_ > 65535) return false;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (port_digits_ && static_cast<int>(port_) != detail::default_port(url_.scheme_kind_)) {
            url_.port_ = static_cast<std::int32_t>(port_);
            out_.push_back(':');
            out_.append(std::to_string(port_));
          }
          begin_path();
          state_ = State::path_start;
          --p;
        } else {
          return false;
        }
        break;

      case State::file:
        // Reached without a written scheme when the input has none and the base is a file URL.
        if (out_.empty()) {
          out_.assign("file:");
          url_.scheme_end_ = 4;
          url_.scheme_kind_ = SchemeKind::file;
        }
        if (c == '/' || c == '\\') {
          state_ = State::file_slash;
        } else if (base_ != nullptr && base_->scheme_kind_ == SchemeKind::file) {
          if (c == '?') {
            copy_base(Copy::path);
            begin_query();
            state_ = State::query;
          } else if (c == '#') {
            copy_base(Copy::query);
            begin_fragment();
            state_ = State::fragment;
          } else if (c == eof) {
            copy_base(Copy::query);
          } else {
            copy_base(Copy::path);
            // "x" replaces the last segment of the base path, while "C:/x" names its own drive and
            // drops that path entirely.
            if (!starts_with_windows_drive_letter(in_.substr(static_cast<std::size_t>(p)))) {
              shorten_path();
            } else {
              out_.resize(url_.path_start_);
            }
            state_ = State::path;
            --p;
          }
        } else {
          begin_authority();
          url_.host_kind_ = HostKind::empty;
          begin_path();
          state_ = State::path;
          --p;
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state_ = State::file_host;
          begin_authority();
          buffer_start_ = p + 1;
        } else {
          if (base_ != nullptr && base_->scheme_kind_ == SchemeKind::file) {
            copy_base(Copy::authority);
            const std::string_view base_path = std::string_view(base_->href_).substr(base_->path_start_, base_->path_end() - base_->path_start_);
            // Takes the first segment without its slash: for "/C:/x" that is the 2 characters from
            // index 1. When no second slash exists, substr() clamps the huge length to the rest.
            const std::string_view first = base_path.substr(base_path.empty() ? 0 : 1, base_path.find('/', 1) - (base_path.empty() ? 0 : 1));
            if (!starts_with_windows_drive_letter(in_.substr(static_cast<std::size_t>(p))) &&
                is_normalized_windows_drive_letter(first)) {
              out_.push_back('/');
              out_.append(first);
            }
          } else {
            begin_authority();
            url_.host_kind_ = HostKind::empty;
            begin_path();
          }
          state_ = State::path;
          --p;
        }
        break;

      case State::file_host:
        if (!file_host_state(p, c)) return false;
        break;

      case State::path_start:
        if (special()) {
          state_ = State::path;
          // The slash itself is consumed here, since path_state() writes it. At eof the path state
          // still runs once, so a special URL has at least the path "/".
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          begin_query();
          state_ = State::query;
        } else if (c == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (c != eof) {
          state_ = State::path;
          if (c != '/') --p;
        }
        break;

      case State::path:
        // The fast copy waits until path_state() has opened the segment, because the slash in
        // front of it has to be written first.
        if (segment_open_ && copy_plain_run(p, plain_tables[special() ? 0 : 1])) break;
        path_state(c);
        break;

      case State::opaque_path:
        if (c == '?') {
          begin_query();
          state_ = State::query;
        } else if (c == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (c == ' ') {
          const std::string_view rest = remaining(p);
          // Only a space directly before the query or fragment is escaped, so that the opaque path
          // does not end in a bare space.
          out_.append(rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ");
        } else if (c != eof) {
          const char byte = static_cast<char>(c);
          detail::append_percent_encoded(out_, std::string_view(&byte, 1), EncodeSet::c0_control);
        }
        break;

      case State::query:
        if (copy_plain_run(p, plain_tables[special() ? 2 : 3])) break;
        if (c == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (c != eof) {
          const char byte = static_cast<char>(c);
          // The sets differ in the apostrophe, which is escaped for special schemes only.
          detail::append_percent_encoded(out_, std::string_view(&byte, 1),
                                         special() ? EncodeSet::special_query : EncodeSet::query);
        }
        break;

      case State::fragment:
        if (copy_plain_run(p, plain_tables[4])) break;
        if (c != eof) {
          const char byte = static_cast<char>(c);
          detail::append_percent_encoded(out_, std::string_view(&byte, 1), EncodeSet::fragment);
        }
        break;
    }
    // Tested after the state ran, so the eof round has been handled by the time the loop ends.
    if (p >= n) break;
  }
  return true;
}

void UrlParser::Machine::finish() {
  // A path that starts with an empty segment and has no host would read as an
  // authority: "/." keeps it a path.
  if (url_.host_kind_ == HostKind::none && !url_.opaque_path_ &&
      std::string_view(out_).substr(url_.path_start_).starts_with("//")) {
    out_.insert(url_.path_start_, "/.");
    url_.path_start_ += 2;
    if (url_.query_start_ != Url::npos) url_.query_start_ += 2;
    if (url_.fragment_start_ != Url::npos) url_.fragment_start_ += 2;
  }
}

std::optional<Url> UrlParser::parse(std::string_view input, const Url* base) {
  // Holds the cleaned text when the input had to change. The machine reads it through a view, so
  // it has to outlive the run.
  std::string scratch;
  input = clean_input(input, scratch);
  Url url;
  url.href_.reserve(input.size() + 16);
  Machine machine(url, input, base);
  if (!machine.run()) return std::nullopt;
  machine.finish();
  return url;
}

namespace detail {

// Compares exactly, so the name has to be in lower case and without its colon; run() lowers it
// first.
SchemeKind scheme_kind_of(std::string_view s) noexcept {
  if (s == "http") return SchemeKind::http;
  if (s == "https") return SchemeKind::https;
  if (s == "ws") return SchemeKind::ws;
  if (s == "wss") return SchemeKind::wss;
  if (s == "ftp") return SchemeKind::ftp;
  if (s == "file") return SchemeKind::file;
  return SchemeKind::other;
}

// The -1 for schemes without a default port equals no parsed port, so their ports are always
// written out.
int default_port(SchemeKind kind) noexcept {
  switch (kind) {
    case SchemeKind::http:
    case SchemeKind::ws:
      return 80;
    case SchemeKind::https:
    case SchemeKind::wss:
      return 443;
    case SchemeKind::ftp:
      return 21;
    case SchemeKind::file:
    case SchemeKind::other:
      return -1;
  }
  return -1;
}

}  // namespace detail

// Gives an empty string for empty input; otherwise the result starts with a slash, and "a/../b"
// becomes "/b".
std::string UrlParser::canonical_path(std::string_view input, bool special) {
  Url url;
  Machine machine(url, input, nullptr);
  machine.run_path_only(special);
  return std::move(url.href_);
}
}  // namespace veyra::url
