#pragma once
// Operations on one native web view, carried to the main thread by a Webview message.

#include <string>
#include <variant>

namespace veyra::runtime {

namespace webview_message {
struct EvaluateScript {
  std::string script;
};
}  // namespace webview_message

using WebviewMessage = std::variant<webview_message::EvaluateScript>;

}  // namespace veyra::runtime
