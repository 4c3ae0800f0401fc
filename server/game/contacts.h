#pragma once
// What a payout may be sent to: an e-mail address in the form the client
// accepts, and a phone number in international form.
#include <string>
#include <string_view>

namespace pegfall::server {

/// The address without surrounding blanks, or "" when it is no e-mail address.
std::string EmailAddress(std::string_view text);
/// "+" and 7 to 15 digits.
bool IsPhoneNumber(std::string_view text);

}  // namespace pegfall::server
