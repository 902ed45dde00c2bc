// Tests of the stand-in's plug-in database interface, called in this process as a plug-in calls it: opening
// objects, extended data handed out and taken back, its refusals, layer and linetype records, and the layer
// state manager.
#include <gtest/gtest.h>

#include <cstring>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/vxdb.h"
#include "migrate/hostapi/vxed.h"

namespace vexa {
namespace {

// Two applications on layer "A"; every kind of item the drawing file takes, at its limits.
const std::string kDrawing =
    "VEXA DRAWING 1\n"
    "handseed 60\n"
    "linetype 14 \"BYBLOCK\" \"\"\n"
    "linetype 15 \"BYLAYER\" \"\"\n"
    "linetype 16 \"CONTINUOUS\" \"Solid line\"\n"
    "linetype 17 \"X|DASH\" \"\" flags=dependent,resolved\n"
    "linetype 18 \"X|DOT\" \"\" flags=dependent\n"
    "regapp 12 \"ZEP\"\n"
    "regapp 13 \"OTHER\"\n"
    "plotstyle 20 \"Normal\"\n"
    "layer 10 \"0\" color=7 linetype=16 lineweight=-3 plotstyle=20 flags=\n"
    "layer 11 \"A\" color=1 linetype=17 lineweight=35 plotstyle=20 flags=locked\n"
    "xdata \"ZEP\"\n"
    "1001 \"ZEP\"\n"
    "1000 \"" +
    std::string(255, 's') +
    "\"\n"
    "1002 \"{\"\n"
    "1003 \"0\"\n"
    "1004 \"" +
    std::string(254, 'F') +
    "\"\n"
    "1004 \"\"\n"
    "1005 \"2F\"\n"
    "1010 1.5 -2 1e+300\n"
    "1040 0.10000000000000001\n"
    "1041 -0\n"
    "1070 -32768\n"
    "1071 2147483647\n"
    "1000 \"caf\xC3\xA9 \\\"q\\\" \\t\"\n"
    "end\n"
    "xdata \"OTHER\"\n"
    "1001 \"OTHER\"\n"
    "1070 1\n"
    "end\n"
    "layer 19 \"Gone\" color=3 linetype=16 lineweight=-3 plotstyle=20 flags=erased\n"
    "current-layer 10\n"
    "layerstates 40\n"
    "layerstate 41 \"Plan\" mask=511\n"
    "layer \"A\" color=5 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags=\n"
    "end\n";

/// A host in this process with kDrawing open, and the database calls of a plug-in.
class Database : public ::testing::Test {
  protected:
    // The ASSERT stops the test if kDrawing does not parse. Output is discarded. The working
    // database comes from the host's services, so every call below goes through the same interface
    // a plug-in uses.
    void SetUp() override {
        std::string error;
        auto d = parseDrawing(kDrawing, "api.dwg", &error);
        ASSERT_TRUE(d) << error;
        host_.drawing() = std::move(*d);
        host_.setOutput([](const std::string&) {});
        db_ = vxdbHostApplicationServices()->workingDatabase();
    }
    VxDbObjectId id(std::uint64_t handle) { return VxDbObjectId(db_, VxDbHandle(handle)); }
    // Returns null when the open fails, after recording the failure.
    VxDbLayerTableRecord* layer(std::uint64_t handle, VxDb::OpenMode mode) {
        VxDbLayerTableRecord* l = nullptr;
        EXPECT_EQ(vxdbOpenObject(l, id(handle), mode), Vexa::eOk);
        return l;
    }
    // The drawing is written out as text, so whole-drawing equality can be checked before and
    // after calls.
    std::string saved() { return formatDrawing(host_.drawing()); }

    Host host_;
    VxDbDatabase* db_ = nullptr;
};

TEST_F(Database, ExtendedDataIsHandedOutAndTakenBackUnchanged) {
    const std::string before = saved();
    VxDbLayerTableRecord* a = layer(0x11, VxDb::kForWrite);
    // "other" in lower case checks that the application name is found without case. A null name
    // asks for every application's data.
    for (const char* app : std::initializer_list<const char*>{"ZEP", "other", nullptr}) {
        VxResBuf* list = a->xData(app);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(a->setXData(list), Vexa::eOk) << (app ? app : "all");
        vxutRelRb(list);
    }
    EXPECT_EQ(a->close(), Vexa::eOk);
    EXPECT_EQ(saved(), before);

    // What the items hold, as a plug-in sees them.
    a = layer(0x11, VxDb::kForRead);
    VxResBuf* list = a->xData("ZEP");
    std::vector<const VxResBuf*> items;
    for (const VxResBuf* rb = list; rb; rb = rb->rbnext) items.push_back(rb);
    // The ZEP block of kDrawing holds 13 items, from its 1001 head to the final 1000 text.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(std::strlen(items[1]->resval.rstring), 255u);
    // Item 4 is the 1004 chunk of 254 hex digits, which gives 127 bytes. Item 5 is the empty
    // chunk.
    EXPECT_EQ(items[4]->resval.rbinary.clen, 127);
    EXPECT_EQ(static_cast<unsigned char>(items[4]->resval.rbinary.buf[126]), 0xFFu);
    EXPECT_EQ(items[5]->resval.rbinary.clen, 0);
    EXPECT_EQ(items[7]->resval.rpoint[2], 1e300);
    EXPECT_EQ(items[10]->resval.rint, -32768);
    EXPECT_EQ(items[11]->resval.rlong, 2147483647);
    EXPECT_STREQ(items[12]->resval.rstring, "caf\xC3\xA9 \"q\" \t");
    vxutRelRb(list);
    VxResBuf* all = a->xData();
    int heads = 0;
    // With no name, the list holds one 1001 head per application: ZEP and OTHER.
    for (const VxResBuf* rb = all; rb; rb = rb->rbnext) heads += rb->restype == VXDXF_XDAPPNAME;
    EXPECT_EQ(heads, 2);
    vxutRelRb(all);
    EXPECT_EQ(a->xData("NONE"), nullptr);
    a->close();
}

/// A chain of items: (code, text) for texts, else (code, number).
VxResBuf* chain(std::initializer_list<std::pair<int, std::string>> items) {
    VxResBuf* head = nullptr;
    VxResBuf** tail = &head;
    for (const auto& [code, value] : items) {
        VxResBuf* rb = vxutNewRb(code);
        if (code == VXDXF_XDBINARY) {
            rb->resval.rbinary.clen = static_cast<std::int32_t>(value.size());
            rb->resval.rbinary.buf = static_cast<char*>(std::malloc(value.size() + 1));
            std::memcpy(rb->resval.rbinary.buf, value.data(), value.size());
        } else if (code < VXDXF_XDPOINT) {
            rb->resval.rstring = strdup(value.c_str());
        } else if (code == VXDXF_XDINT16) {
            rb->resval.rint = static_cast<short>(std::stoi(value));
        } else {
            rb->resval.rlong = std::stoi(value);
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

TEST_F(Database, RefusedExtendedDataChangesNothing) {
    const std::string before = saved();
    std::string tooMuch;
    struct Case {
        const char* name;
        VxResBuf* list;
        Vexa::ErrorStatus status;
    } cases[] = {
        {"no 1001 head", chain({{1000, "x"}}), Vexa::eInvalidExtendedData},
        {"application not registered", chain({{1001, "NEW"}, {1000, "x"}}), Vexa::eRegappIdNotFound},
        {"a text over 255 bytes", chain({{1001, "ZEP"}, {1000, std::string(256, 'x')}}),
         Vexa::eStringTooLong},
        {"a chunk over 127 bytes", chain({{1001, "ZEP"}, {1004, std::string(128, 'x')}}),
         Vexa::eInvalidExtendedData},
        {"an unknown code", chain({{1001, "ZEP"}, {1099, "1"}}), Vexa::eInvalidExtendedData},
        {"a second application refused", chain({{1001, "OTHER"}, {1070, "2"}, {1001, "NEW"}}),
         Vexa::eRegappIdNotFound},
    };
    VxDbLayerTableRecord* a = layer(0x11, VxDb::kForWrite);
    for (const Case& c : cases) {
        EXPECT_EQ(a->setXData(c.list), c.status) << c.name;
        vxutRelRb(c.list);
    }
    // 16,383 bytes in all: "OTHER" takes 13 (its head 2 + 2 + 5, its integer 2 + 2), so "ZEP" may take
    // 16,370.
    std::initializer_list<std::pair<int, std::string>> fits = {{1001, "ZEP"}, {1000, std::string(255, 'f')}};
    VxResBuf* big = chain(fits);
    VxResBuf* tail = big->rbnext;
    // The ZEP head takes 7 bytes (2 + 2 + 3) and each 255-byte text takes 259. The loop stops at
    // 16,324 bytes, so the last text is 16370 − 16324 − 4 = 42 bytes, filling ZEP's share exactly.
    std::size_t bytes = 7 + 259;
    while (bytes + 259 <= 16370) {
        tail->rbnext = chain({{1000, std::string(255, 'f')}});
        tail = tail->rbnext;
        bytes += 259;
    }
    tail->rbnext = chain({{1000, std::string(16370 - bytes - 4, 'f')}});
    EXPECT_EQ(a->setXData(big), Vexa::eOk);
    const std::string full = saved();
    // A 4-byte 16-bit integer on the end goes past the limit. The refusal must leave the full
    // state unchanged.
    tail->rbnext->rbnext = chain({{1070, "0"}});
    EXPECT_EQ(a->setXData(big), Vexa::eXdataSizeExceeded);
    vxutRelRb(big);
    EXPECT_EQ(saved(), full);
    a->close();

    // A layer opened for read refuses setXData before any validation.
    VxDbLayerTableRecord* read = layer(0x10, VxDb::kForRead);
    VxResBuf* head = chain({{1001, "ZEP"}});
    EXPECT_EQ(read->setXData(head), Vexa::eNotOpenForWrite);
    vxutRelRb(head);
    read->close();
    // Shows that the exactly-full data was stored.
    EXPECT_NE(before, full);
}

// Any number of readers may share an open, but a writer is refused while a reader holds it, and a
// reader is refused while the writer holds it.
TEST_F(Database, OpensFollowTheReaderAndWriterRules) {
    VxDbObject* first = nullptr;
    VxDbObject* second = nullptr;
    ASSERT_EQ(vxdbOpenVxDbObject(first, id(0x11), VxDb::kForRead), Vexa::eOk);
    EXPECT_EQ(vxdbOpenVxDbObject(second, id(0x11), VxDb::kForRead), Vexa::eOk);
    VxDbObject* writer = nullptr;
    EXPECT_EQ(vxdbOpenVxDbObject(writer, id(0x11), VxDb::kForWrite), Vexa::eWasOpenForRead);
    EXPECT_EQ(first->close(), Vexa::eOk);
    EXPECT_EQ(second->close(), Vexa::eOk);
    ASSERT_EQ(vxdbOpenVxDbObject(writer, id(0x11), VxDb::kForWrite), Vexa::eOk);
    EXPECT_TRUE(writer->isWriteEnabled());
    EXPECT_EQ(vxdbOpenVxDbObject(first, id(0x11), VxDb::kForRead), Vexa::eWasOpenForWrite);
    writer->close();

    VxDbObject* o = nullptr;
    // The erased layer 0x19 opens only when the open-erased flag is passed.
    EXPECT_EQ(vxdbOpenVxDbObject(o, id(0x19), VxDb::kForRead), Vexa::eWasErased);
    ASSERT_EQ(vxdbOpenVxDbObject(o, id(0x19), VxDb::kForRead, true), Vexa::eOk);
    EXPECT_TRUE(o->isErased());
    o->close();
    EXPECT_EQ(vxdbOpenVxDbObject(o, id(0x999), VxDb::kForRead), Vexa::eUnknownHandle);
    EXPECT_EQ(vxdbOpenVxDbObject(o, VxDbObjectId::kNull, VxDb::kForRead), Vexa::eNullObjectId);
    VxDbLayerTableRecord* notALayer = nullptr;
    // Handle 0x16 is the CONTINUOUS linetype, so a typed open as a layer fails and leaves the
    // pointer null.
    EXPECT_EQ(vxdbOpenObject(notALayer, id(0x16), VxDb::kForRead), Vexa::eNotThatKindOfClass);
    EXPECT_EQ(notALayer, nullptr);
    // The failed open of the wrong class left nothing open.
    ASSERT_EQ(vxdbOpenVxDbObject(writer, id(0x16), VxDb::kForWrite), Vexa::eOk);
    writer->close();
}

TEST_F(Database, LayersAreFoundByNameAndRefuseValuesTheyCannotTake) {
    VxDbLayerTable* table = nullptr;
    ASSERT_EQ(db_->getLayerTable(table, VxDb::kForRead), Vexa::eOk);
    VxDbObjectId found;
    // Lookup ignores case. An erased layer is found only with the flag, and has() reports it as
    // absent. The iterator skips it, leaving 0x10 and 0x11 in that order.
    EXPECT_EQ(table->getAt("a", found), Vexa::eOk);
    EXPECT_EQ(found, id(0x11));
    EXPECT_EQ(table->getAt("GONE", found), Vexa::eKeyNotFound);
    EXPECT_EQ(table->getAt("gone", found, true), Vexa::eOk);
    EXPECT_EQ(found, id(0x19));
    EXPECT_FALSE(table->has("Gone"));
    std::vector<std::uint64_t> order;
    VxDbLayerTableIterator* it = nullptr;
    ASSERT_EQ(table->newIterator(it), Vexa::eOk);
    for (it->start(); !it->done(); it->step()) {
        VxDbObjectId layerId;
        it->getRecordId(layerId);
        order.push_back(layerId.handle().value());
    }
    delete it;
    EXPECT_EQ(order, (std::vector<std::uint64_t>{0x10, 0x11}));
    table->close();

    VxDbLayerTableRecord* a = layer(0x11, VxDb::kForWrite);
    // Color index 0 and 256 are out of range. 37 is not a listed line weight. Handle 0x20 is a
    // plot style, not a linetype, and 0x16 is a linetype, not a plot style.
    EXPECT_EQ(a->setColorIndex(0), Vexa::eInvalidInput);
    EXPECT_EQ(a->setColorIndex(256), Vexa::eInvalidInput);
    EXPECT_EQ(a->setLineWeight(static_cast<VxDb::LineWeight>(37)), Vexa::eInvalidInput);
    EXPECT_EQ(a->setLinetypeObjectId(id(0x20)), Vexa::eInvalidInput);
    EXPECT_EQ(a->setPlotStyleName(id(0x16)), Vexa::eInvalidInput);
    EXPECT_EQ(a->setLineWeight(VxDb::kLnWt211), Vexa::eOk);
    a->close();
    a = layer(0x11, VxDb::kForRead);
    EXPECT_EQ(a->lineWeight(), VxDb::kLnWt211);
    // A setter on a record opened for read is refused.
    EXPECT_EQ(a->setIsOff(true), Vexa::eNotOpenForWrite);
    a->close();
}

TEST_F(Database, LinetypesAnswerWhetherTheyAreResolvedForThemselves) {
    struct Case {
        std::uint64_t handle;
        bool dependent, resolved;
    } cases[] = {{0x16, false, false}, {0x17, true, true}, {0x18, true, false}};
    for (const Case& c : cases) {
        VxDbLinetypeTableRecord* lt = nullptr;
        ASSERT_EQ(vxdbOpenObject(lt, id(c.handle), VxDb::kForRead), Vexa::eOk);
        EXPECT_EQ(lt->isDependent(), c.dependent) << c.handle;
        EXPECT_EQ(lt->isResolved(), c.resolved) << c.handle;
        lt->close();
    }
}

TEST_F(Database, LayerStatesAreSavedRenamedAndDeletedByName) {
    VxDbLayerStateManager* states = db_->getLayerStateManager();
    EXPECT_TRUE(states->hasLayerState("PLAN"));
    // Names are matched without case. Renaming to the same name with different case is allowed,
    // while renaming onto another state's name is a duplicate.
    EXPECT_EQ(states->renameLayerState("plan", "Site"), Vexa::eOk);
    EXPECT_FALSE(states->hasLayerState("Plan"));
    EXPECT_EQ(states->saveLayerState("Other", VxDbLayerStateManager::kAll), Vexa::eOk);
    EXPECT_EQ(states->renameLayerState("Site", "OTHER"), Vexa::eDuplicateKey);
    EXPECT_EQ(states->renameLayerState("Site", "SITE"), Vexa::eOk);
    EXPECT_EQ(states->renameLayerState("Site", "a<b"), Vexa::eInvalidSymbolTableName);
    EXPECT_EQ(states->renameLayerState("None", "X"), Vexa::eKeyNotFound);
    // Restoring "Plan", now "SITE", sets layer A back to its saved color 5; kDrawing gives A color
    // 1.
    EXPECT_EQ(states->restoreLayerState("site"), Vexa::eOk);
    EXPECT_EQ(host_.drawing().findLayer("A")->props.colorIndex, 5);
    EXPECT_EQ(states->deleteLayerState("SITE"), Vexa::eOk);
    EXPECT_EQ(states->deleteLayerState("SITE"), Vexa::eKeyNotFound);
    // An empty name and a 256-character name are both refused, with different statuses.
    EXPECT_EQ(states->saveLayerState("", VxDbLayerStateManager::kAll), Vexa::eInvalidSymbolTableName);
    EXPECT_EQ(states->saveLayerState(std::string(256, 'n').c_str(), VxDbLayerStateManager::kAll),
              Vexa::eSymbolNameTooLong);
}

}  // namespace
}  // namespace vexa
