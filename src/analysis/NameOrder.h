#pragma once
// The order of the name column taken once for a whole sort: one number per row, so that
// sorting compares numbers instead of upper-casing and comparing paths per comparison.
#include <memory>

#include "analysis/ResultTree.h"

namespace orv::analysis {

// The rank of every row's FullPath, upper-cased with the user's locale rules and compared
// code unit by code unit, among the names of all rows; indexed by NodeId. A smaller rank is
// a smaller name and equal names share their rank, so a stable sort by rank keeps the order
// of equal names. Ids that are not in use get 0.
std::shared_ptr<ResultTree::SortKeys> NameRanks(const ResultTree& tree);

}  // namespace orv::analysis
