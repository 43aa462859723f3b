#pragma once
// Opening an address in the browser or the store. Only http://, https:// and
// the store's market:// addresses are accepted (scheme in any case, something
// after it, no control characters); anything else is refused with a logged
// error. Accepted addresses are logged and recorded, and, when launching is
// enabled, handed to the launcher program as its one argument, started
// directly (never through a shell). The headless game and the tests leave
// launching off.

#include <string>
#include <string_view>
#include <vector>

namespace zs {

// Returns whether the address was accepted.
bool OpenUrl(std::string_view url);

// Accepted addresses in order, for tests and the console.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

// The program that opens an address; found through PATH unless it holds a slash.
void SetUrlLauncher(std::string command);  // "xdg-open" by default
void SetUrlLaunching(bool enabled);        // off by default
// Waits until every launcher started so far has exited (tests, quitting).
void WaitForUrlLaunchers();

}  // namespace zs
