#pragma once
// The result tree as the treemap reads it. This is the one place that knows how the full
// tree stores its rows; the layout and the renderer see only TTreemapSource.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/ResultTree.h"
#include "analysis/ResultViews.h"
#include "analysis/Treemap.h"

namespace orv::analysis {

// The colour group of a file name by its extension: the first list in matching order that
// holds it, the own group only while it has a row of its own.
class TExtensionGroups {
  public:
    TExtensionGroups() = default;
    explicit TExtensionGroups(const TFormatSettings& settings);
    // name: a full path or a bare file name.
    int8_t GroupOf(std::u16string_view name) const;

  private:
    std::unordered_map<std::u16string, int8_t> groups_;
    mutable std::u16string scratch_;  // reused, so a layout allocates nothing per file
};

// Items are the tree's node ids.
class TResultTreeTreemapSource final : public TTreemapSource {
  public:
    TResultTreeTreemapSource(const ResultTree& tree, const TExtensionGroups& groups)
        : tree_(tree), groups_(groups) {}
    void Children(uint32_t folder, std::vector<TTreemapEntry>& out) const override;
    int8_t Group(uint32_t file) const override;

  private:
    const ResultTree& tree_;
    const TExtensionGroups& groups_;
};

}  // namespace orv::analysis
