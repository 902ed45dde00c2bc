// The two views of an alias file: the host's command aliases and the external commands, each a list of
// rows with columns; and the comparer that sorts such lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "migrate/ckcore/alias_entry.h"
#include "migrate/ckcore/source_base.h"

namespace Halyard {

class AliasSource : public SourceBase {
  public:
    platform::HRESULT GetColumns(char16_t** columns) override;
    platform::HRESULT Fill(IHalyardListSink* sink) override;
    platform::HRESULT GetSortCompare(std::int32_t itemId, IHalyardSortCompare** comparer) override;
    platform::HRESULT Replace(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t toItem) override;
    platform::HRESULT Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t position,
                          std::int32_t flags) override;
    /// Not offered by alias lists: E_NOTIMPL.
    platform::HRESULT AddInto(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t intoItem,
                              std::int32_t flags) override;
    platform::HRESULT Remove(std::int32_t item) override;

    /// Reports the entries of lines [from, to) to `sink` as rows.
    void ReportEntries(IHalyardListSink* sink, std::size_t from, std::size_t to, std::int32_t status) const;

    /// Copies the entry of `from`'s line `fromIndex` into this file after line `after` (npos: after the
    /// last line of this kind, else at the end), written in this file's style; returns the new line.
    std::size_t add(const FileImage& from, std::size_t fromIndex, std::size_t after);
    /// Replaces line `toIndex` by the entry of `from`'s line `fromIndex`.
    std::size_t replace(const FileImage& from, std::size_t fromIndex, std::size_t toIndex);

  protected:
    AliasSource(std::shared_ptr<FileImage> image, int lineKind, std::vector<std::string> columns)
        : SourceBase(std::move(image)), lineKind_(lineKind), columns_(std::move(columns)) {}

    /// The cells of a line's row, one per column.
    virtual std::vector<std::string> cells(const FileLine& line) const = 0;
    /// Which columns hold numbers (compared as four-digit text).
    virtual bool numericColumn(std::size_t column) const = 0;

  private:
    bool isEntry(std::size_t index) const;
    /// The new line for the entry of `line`, in this file's style.
    FileLine newLine(const FileLine& line);

    int lineKind_;
    std::vector<std::string> columns_;
};

/// The host's command aliases (ALIAS,*COMMAND): columns "Alias" and "Command".
class VexaAliasSource final : public AliasSource {
  public:
    static VexaAliasSource* create(std::shared_ptr<FileImage> image) {
        return new VexaAliasSource(std::move(image));
    }

  protected:
    std::vector<std::string> cells(const FileLine& line) const override;
    bool numericColumn(std::size_t) const override { return false; }

  private:
    explicit VexaAliasSource(std::shared_ptr<FileImage> image)
        : AliasSource(std::move(image), kAliasLine, {"Alias", "Command"}) {}
};

/// The external commands: columns "Alias", "Command", "Prompt" and "Flag" (the return code).
class ShellAliasSource final : public AliasSource {
  public:
    static ShellAliasSource* create(std::shared_ptr<FileImage> image) {
        return new ShellAliasSource(std::move(image));
    }

  protected:
    std::vector<std::string> cells(const FileLine& line) const override;
    bool numericColumn(std::size_t column) const override { return column == 3; }

  private:
    explicit ShellAliasSource(std::shared_ptr<FileImage> image)
        : AliasSource(std::move(image), kExternalCommandLine, {"Alias", "Command", "Prompt", "Flag"}) {}
};

/// Compares the display keys of two lines without regard to case: -1, 0 or 1.
class FileImageSort final : public platform::ComObject<IHalyardSortCompare> {
  public:
    using KeyOf = std::function<std::string(const FileLine& line, std::int32_t column)>;
    static FileImageSort* create(std::shared_ptr<FileImage> image, KeyOf keyOf) {
        return new FileImageSort(std::move(image), std::move(keyOf));
    }
    platform::HRESULT Compare(std::int32_t first, std::int32_t second, std::int32_t column,
                              std::int32_t* result) override;

  private:
    FileImageSort(std::shared_ptr<FileImage> image, KeyOf keyOf)
        : image_(std::move(image)), keyOf_(std::move(keyOf)) {}
    std::shared_ptr<FileImage> image_;
    KeyOf keyOf_;
};

}  // namespace Halyard
