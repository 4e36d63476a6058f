/*
 * Maps each pattern error code to a fixed English sentence for display.
 */
#include "veyra/url/url_errors.hpp"

namespace veyra::url {

std::string_view to_text(PatternError error) noexcept {
  // There is no default label, so compilers that check enum switches can warn when a new
  // enumerator has no text. The results view string literals, which live as long as the program,
  // so callers may keep them.
  switch (error) {
    case PatternError::invalid_base_url:
      return "the base URL is not a valid URL";
    case PatternError::base_url_with_init:
      return "a base URL cannot be combined with a URL pattern init";
    case PatternError::relative_without_base:
      return "a relative URL pattern needs a base URL";
    // The strict tokenizer reports several faults with this one code, among them a lone trailing
    // backslash, a colon without a name and an unbalanced group; hence the broad wording.
    case PatternError::invalid_character:
      return "the URL pattern has an invalid character, an unterminated escape or a malformed group";
    case PatternError::unexpected_token:
      return "the URL pattern has an unexpected token";
    case PatternError::duplicate_group_name:
      return "the URL pattern repeats a group name";
    case PatternError::invalid_regexp:
      return "a regular expression of the URL pattern does not compile";
    case PatternError::invalid_protocol:
      return "the protocol of the URL pattern is not valid";
    case PatternError::invalid_username:
      return "the username of the URL pattern is not valid";
    case PatternError::invalid_password:
      return "the password of the URL pattern is not valid";
    case PatternError::invalid_hostname:
      return "the hostname of the URL pattern is not valid";
    case PatternError::invalid_port:
      return "the port of the URL pattern is not valid";
    case PatternError::invalid_pathname:
      return "the pathname of the URL pattern is not valid";
    case PatternError::invalid_search:
      return "the search of the URL pattern is not valid";
    case PatternError::invalid_hash:
      return "the hash of the URL pattern is not valid";
    case PatternError::pattern_too_long:
      return "the URL pattern is too long";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown URL pattern error";
}

}  // namespace veyra::url
