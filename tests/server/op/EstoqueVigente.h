// What the inventory holds for the test company, to compare around a call that may post to it.
#pragma once

#include <string>
#include <vector>

// Its standing movements (their numbers left out) and its balances that are not zero, each as its
// bytes. A movement posted and taken back leaves it as it was, though the inventory's files keep
// that movement, removed.
std::vector<std::string> EstoqueVigente();
