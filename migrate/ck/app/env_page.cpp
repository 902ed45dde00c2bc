// One page of the porter: its controls, its sources and its commands.
#include "migrate/ck/app/env_page.h"

#include "migrate/ck/ck_messages.h"
#include "migrate/platform/ui_services.h"

namespace Halyard {

using platform::ComPtr;
using platform::failed;

void showPorterError(const std::string& text) {
    platform::ui().messageBox(text, msg::kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

ComPtr<IHalyardListSink> MenuPageInit::createControl() const {
    return ComPtr<IHalyardListSink>::adopt(new CorbelTreeCtrl);
}

ComPtr<IHalyardListSink> ToolbarPageInit::createControl() const {
    return ComPtr<IHalyardListSink>::adopt(new ListCtrl);
}

// Both sides are built by the same init, so they are of one control type; the pairing made here is
// undone in the destructor by pairing the source list with null.
EnvPage::EnvPage(const IPageInit& init)
    : init_(init), source_(init.createControl()), target_(init.createControl()) {
    ListCtrl::pair(sourceList(), targetList());
}

// Unpairs the lists first, then detaches the target source from the control that showTarget gave
// it, so the source keeps no sink into a control that is released with target_.
EnvPage::~EnvPage() {
    ListCtrl::pair(sourceList(), nullptr);
    if (targetItems_) targetItems_->ReleaseListSink();
}

// On a list page these casts to the tree type give null, which makes enabled() refuse Up and Down
// and makes remove() take every selected row.
CorbelTreeCtrl* EnvPage::sourceTree() const {
    return dynamic_cast<CorbelTreeCtrl*>(source_.get());
}
CorbelTreeCtrl* EnvPage::targetTree() const {
    return dynamic_cast<CorbelTreeCtrl*>(target_.get());
}
ListCtrl* EnvPage::sourceList() const {
    return dynamic_cast<ListCtrl*>(source_.get());
}
ListCtrl* EnvPage::targetList() const {
    return dynamic_cast<ListCtrl*>(target_.get());
}

namespace {

/// Empties `control`, then fills it from `file`'s source of `kind`, kept in `*items`.
HRESULT fill(IHalyardListSink* control, IHalyardEnvFile* file, std::int32_t kind,
             ComPtr<IHalyardEnvSource>* items) {
    // The old source is dropped before anything can fail or return early, so `*items` is null
    // whenever the control shows nothing, such as for a null file or a failed GetSource.
    items->reset();
    control->Clear();
    if (!file) return platform::S_OK;
    HRESULT hr = file->GetSource(kind, reinterpret_cast<IHalyardEnvSource**>(items->put()));
    if (failed(hr)) return hr;
    // The source fills the control itself, and its result becomes the page's result.
    return (*items)->Fill(control);
}

}  // namespace

HRESULT EnvPage::showSource(IHalyardEnvFile* file) {
    return fill(source_.get(), file, init_.sourceKind(), &sourceItems_);
}

HRESULT EnvPage::showTarget(IHalyardEnvFile* file) {
    // The old target source is unhooked before fill replaces it; the new one is hooked only when
    // fill succeeded and gave a source, so a null file leaves no sink set and returns S_OK.
    if (targetItems_) targetItems_->ReleaseListSink();
    HRESULT hr = fill(target_.get(), file, init_.sourceKind(), &targetItems_);
    if (failed(hr) || !targetItems_) return hr;
    return targetItems_->SetListSink(target_.get());
}

std::optional<std::int32_t> EnvPage::selectedSource() const {
    if (CorbelTreeCtrl* tree = sourceTree()) return tree->selectedId();
    // A list reports every selected row, but only the first is used here, so Add and Replace act
    // on one item even with several rows selected.
    const auto& rows = sourceList()->selection();
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::optional<std::int32_t> EnvPage::selectedTarget() const {
    if (CorbelTreeCtrl* tree = targetTree()) return tree->selectedId();
    const auto& rows = targetList()->selection();
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Follows run's checks without showing messages: Add needs a source selection, Replace needs both
// selections, Remove needs a target one, and Up and Down need a tree whose selected item has a
// sibling on that side.
bool EnvPage::enabled(PageCommand command, bool sourceLoaded, bool targetLoaded) const {
    if (!init_.offers(command)) return false;
    switch (command) {
        case PageCommand::Add:
            return sourceLoaded && targetLoaded && selectedSource().has_value();
        case PageCommand::Replace:
            return sourceLoaded && targetLoaded && selectedSource() && selectedTarget();
        case PageCommand::Remove:
            return targetLoaded && selectedTarget().has_value();
        case PageCommand::Up:
            return targetLoaded && targetTree() && targetTree()->previousSibling().has_value();
        case PageCommand::Down:
            return targetLoaded && targetTree() && targetTree()->nextSibling().has_value();
    }
    // Reached only for a value outside the enum.
    return false;
}

void EnvPage::run(PageCommand command, bool sourceLoaded, bool targetLoaded) {
    if (!init_.offers(command)) return;
    const bool needsSource = command == PageCommand::Add || command == PageCommand::Replace;
    if (needsSource && !sourceLoaded) return showPorterError(msg::kNoFile);
    if (!targetLoaded) return showPorterError(msg::kNoFile);
    // Every command except Add needs a target selection; Add without one adds at the top level
    // (see add).
    if ((needsSource && !selectedSource()) || (command != PageCommand::Add && !selectedTarget()))
        return showPorterError(msg::kNeedsSelection);
    switch (command) {
        case PageCommand::Add:
            return add();
        case PageCommand::Replace:
            return replace();
        case PageCommand::Remove:
            return remove();
        case PageCommand::Up:
            return move(true);
        case PageCommand::Down:
            return move(false);
    }
}

void EnvPage::report(HRESULT hr) {
    // The library's own error text is taken first and wins; only when it is empty does `hr` choose
    // between the out-of-memory and internal-error messages.
    std::string text = platform::takeErrorText();
    if (text.empty()) text = hr == platform::E_OUTOFMEMORY ? msg::kOutOfMemory : msg::kInternalError;
    showPorterError(text);
}

void EnvPage::add() {
    // A selected target item receives the source item as a submenu; with none (or the file's root
    // selected) a pop-up menu becomes a new pop-up menu.
    const std::int32_t into = selectedTarget().value_or(0);
    HRESULT hr = targetItems_->AddInto(sourceItems_.get(), *selectedSource(), into, 0);
    if (failed(hr)) return report(hr);
    // S_FALSE is a success that added nothing; on the Menus page it means the 16-menu limit, and
    // the tree is left unsorted.
    if (hr == platform::S_FALSE && init_.sourceKind() == HALYARD_SOURCE_MENUS) {
        showPorterError(msg::kSixteenMenus);
        return;
    }
    // The new item is sorted into file order within the level it joined: the tree root when `into`
    // is 0, else the children of the selected item.
    if (targetTree()) sortTargetLevel(into == 0 ? CorbelTreeCtrl::kRootId : into);
}

void EnvPage::replace() {
    HRESULT hr = targetItems_->Replace(sourceItems_.get(), *selectedSource(), *selectedTarget());
    if (failed(hr)) report(hr);
}

void EnvPage::remove() {
    if (ListCtrl* list = targetList()) {
        // The selection is copied first because each Remove may change the list and its selection
        // while the loop runs; the first failure stops the loop.
        for (std::int32_t row : std::vector<std::int32_t>(list->selection())) {
            if (HRESULT hr = targetItems_->Remove(row); failed(hr)) return report(hr);
        }
        return;
    }
    if (HRESULT hr = targetItems_->Remove(*selectedTarget()); failed(hr)) report(hr);
}

void EnvPage::move(bool up) {
    CorbelTreeCtrl* tree = targetTree();
    if (!tree) return;
    const std::int32_t selected = *selectedTarget();
    const std::optional<std::int32_t> neighbour = up ? tree->previousSibling() : tree->nextSibling();
    if (!neighbour) return;  // the first item cannot go up, nor the last one down
    // The parent is read before the change, because the sort and the reselection afterwards depend
    // on it.
    const std::int32_t parent = tree->parentOf(selected);
    // The earlier of the two is moved after the later one.
    HRESULT hr = up ? targetItems_->Replace(targetItems_.get(), *neighbour, selected)
                    : targetItems_->Replace(targetItems_.get(), selected, *neighbour);
    if (failed(hr)) return report(hr);
    // Re-sorting puts the swapped pair in file order, and reselecting the moved item lets repeated
    // Up or Down keep acting on it.
    sortTargetLevel(parent);
    tree->selectId(selected);
}

void EnvPage::sortTargetLevel(std::int32_t parentId) {
    ComPtr<IHalyardSortCompare> comparer;
    // The tree's root id maps to source id 0, the file's top level; any other tree id is passed on
    // as the source id unchanged.
    const std::int32_t sourceId = parentId == CorbelTreeCtrl::kRootId ? 0 : parentId;
    if (failed(
            targetItems_->GetSortCompare(sourceId, reinterpret_cast<IHalyardSortCompare**>(comparer.put()))))
        return;
    targetTree()->sortChildren(parentId, comparer.get());
}

}  // namespace Halyard
