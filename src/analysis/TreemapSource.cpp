#include "analysis/TreemapSource.h"

namespace orv::analysis {

TExtensionGroups::TExtensionGroups(const TFormatSettings& settings) {
    std::vector<std::u16string> list;
    for (int row : GroupRowsInMatchingOrder()) {
        if (row == kOwnGroup && !OwnGroupRowShown(settings)) continue;
        Read_Filter_From_Edit(list, settings.Lists[row]);
        for (const auto& ext : list) groups_.try_emplace(ext, static_cast<int8_t>(row));
    }
}

namespace {

// The text after the last delimiter that is not the last character; the whole text when
// there is none and whole is set (a stored name segment has no backslash before it).
std::u16string_view AfterLast(std::u16string_view text, char16_t delimiter, bool whole) {
    if (text.size() >= 2) {
        for (size_t i = text.size() - 1; i-- > 0;) {
            if (text[i] == delimiter) return text.substr(i + 1);
        }
    }
    return whole ? text : std::u16string_view();
}

}  // namespace

int8_t TExtensionGroups::GroupOf(std::u16string_view name) const {
    if (groups_.empty()) return kTreemapOtherFiles;
    // The same extension as the filters take, without a text allocated per file.
    const std::u16string_view ext = AfterLast(AfterLast(name, u'\\', true), u'.', false);
    scratch_.assign(ext);
    for (char16_t& c : scratch_) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
    }
    const auto it = groups_.find(scratch_);
    return it != groups_.end() ? it->second : kTreemapOtherFiles;
}

void TResultTreeTreemapSource::Children(uint32_t folder, std::vector<TTreemapEntry>& out) const {
    if (!tree_.IsValid(folder)) return;
    for (NodeId c = tree_.FirstChild(folder); c != kNoNode; c = tree_.NextSibling(c)) {
        out.push_back({c, tree_.Size(c), tree_.IsFolder(c)});
    }
}

int8_t TResultTreeTreemapSource::Group(uint32_t file) const {
    if (!tree_.IsValid(file)) return kTreemapOtherFiles;
    return groups_.GroupOf(tree_.Text(file));
}

}  // namespace orv::analysis
