// The runner's resource string table: every numbered user-visible text of Tallyrun, looked up by id.
#pragma once

#include <string_view>
#include <vector>

namespace tallyrun {

/// The text of resource string `id` ("%1", "%2"... still in it); empty for an id the table does not hold.
std::string_view trString(int id);
/// Every id of the table, ascending.
std::vector<int> trStringIds();

}  // namespace tallyrun
