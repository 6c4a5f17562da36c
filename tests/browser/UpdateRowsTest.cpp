#include "browser/FileListModel.h"
#include "platform/shell/Malloc.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

// A listing made again is brought into the model row by row, so that what the view holds on to stays.
namespace {

// Rows of "text" or "text=name" (the item's name when it differs from its text).
std::vector<ListRow> Rows(const std::vector<std::string>& specs) {
    std::vector<ListRow> rows;
    for (const std::string& spec : specs) {
        const size_t equals = spec.find('=');
        const std::string text = spec.substr(0, equals);
        const std::string name = equals == std::string::npos ? text : spec.substr(equals + 1);
        rows.push_back(ListRow{text, 7, ListItemData("X:\\" + name, nullptr, 0, platform::SHGetMalloc())});
    }
    return rows;
}

std::vector<std::string> Texts(const FileListModel& model) {
    std::vector<std::string> texts;
    for (const ListRow& row : model.Rows()) {
        texts.push_back(row.text);
    }
    return texts;
}

TEST(UpdateRowsTest, RowsComeAndGoInPlaceAndTheOthersStay) {
    const struct {
        std::vector<std::string> before;
        std::vector<std::string> after;
        int removals; // runs of rows removed
        int insertions;
    } cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}, 0, 0},
        {{"a", "c"}, {"a", "b", "c", "d"}, 0, 2},
        {{"a", "b", "c", "d", "e"}, {"a", "c", "e"}, 2, 0},
        {{"a", "b", "c"}, {"b", "x", "y", "z"}, 2, 1},
        // A video given a new title is another text for the same item: it goes and comes back.
        {{"a", "t=v", "z"}, {"a", "u=v", "z"}, 1, 1},
        // Equal texts given by the folder in another order: one of them goes and comes back.
        {{"a", "s=1", "s=2", "z"}, {"a", "s=2", "s=1", "z"}, 1, 1},
        {{}, {"a"}, 0, 1},
        {{"a"}, {}, 1, 0},
    };
    for (const auto& c : cases) {
        FileListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.ResetRows(Rows(c.before));
        std::vector<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row) {
            held.emplace_back(model.index(row));
        }
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        std::vector<std::string> expected;
        for (const ListRow& row : Rows(c.after)) {
            expected.push_back(row.text);
        }
        model.UpdateRows(Rows(c.after));
        EXPECT_EQ(Texts(model), expected);
        EXPECT_EQ(removed.count(), c.removals);
        EXPECT_EQ(inserted.count(), c.insertions);
        EXPECT_EQ(reset.count(), 0);
        // Every row still there is where the view's hold on it says, with its icon.
        for (const QPersistentModelIndex& index : held) {
            if (index.isValid()) {
                EXPECT_EQ(model.Row(index.row())->image, 7);
                EXPECT_TRUE(std::count(expected.begin(), expected.end(), model.Row(index.row())->text));
            }
        }
        EXPECT_EQ(static_cast<size_t>(model.rowCount()), expected.size());
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_FALSE(model.IsDropHilited(row));
        }
    }
}

TEST(UpdateRowsTest, TheDropTargetsMarkGoesWhenRowsMove) {
    FileListModel model;
    model.ResetRows(Rows({"a", "b", "c"}));
    model.SetDropHilited(2, true);
    model.UpdateRows(Rows({"a", "b", "c"}));
    EXPECT_TRUE(model.IsDropHilited(2)) << "nothing moved";
    model.UpdateRows(Rows({"0", "a", "b", "c"}));
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_FALSE(model.IsDropHilited(row)) << row;
    }
}

} // namespace
