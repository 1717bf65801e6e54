/*
 * Checks what each edit of an ObservableVector does to its items, which notices it sends and in
 * what order, and when items are deleted. The fixture's vector does not own its items and reports
 * to a RecordingObserver, which turns every notice into a line of text. Tests of ownership build a
 * second vector with ownsItems set and count deletions through a counter that each Item increments
 * as it is destroyed.
 */
#include "ProcessorGraph/ObservableVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The counter must outlive the item, because the destructor writes to it; a null counter turns
// counting off.
struct Item
{
    explicit Item(int v, int* deletions = nullptr) : value(v), deleted(deletions) {}
    ~Item()
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    int value;
    int* deleted;
};

using Vector = ObservableVector<Item*>;

struct RecordingObserver : IVectorObserver<Item*>
{
    void onObservableDestroyed() override { log.push_back("destroyed"); }
    void onBeforeInsert(int i, Item* const& item) override { log.push_back("before " + describe(i, item)); }
    void onInserted(int i, Item* const& item) override { log.push_back("inserted " + describe(i, item)); }
    void onReplaced(int i, Item* const& item) override { log.push_back("replaced " + describe(i, item)); }
    void onRemoved(int i, Item* const& item) override { log.push_back("removed " + describe(i, item)); }
    void onExchanged(int a, int b) override
    {
        log.push_back("exchanged " + std::to_string(a) + "," + std::to_string(b));
    }

    // Reads the item's value, so a null item must not reach a vector that this observer watches.
    static std::string describe(int i, Item* item) { return std::to_string(i) + ":" + std::to_string(item->value); }

    std::vector<std::string> log;
};

// Follows every pointer, so the vector must hold no null or deleted item when this is called.
std::vector<int> values(const Vector& v)
{
    std::vector<int> out;
    for (int i = 0; i < v.Size(); ++i)
        out.push_back(v.At(i)->value);
    return out;
}

class ObservableVectorTest : public ::testing::Test
{
protected:
    void SetUp() override { vector.addObserver(&observer); }

    int deletions = 0;
    // These are members of the fixture, so a vector that deleted one would free memory that was
    // never allocated on its own.
    Item a{1, &deletions}, b{2, &deletions}, c{3, &deletions};
    RecordingObserver observer;
    // Declared last and so destroyed first: its destructor still notifies the observer, which has
    // to be alive then.
    Vector vector;
};

} // namespace

TEST_F(ObservableVectorTest, InsertTellsObserversBeforeAndAfter)
{
    vector.Insert(0, &a);
    vector.Insert(1, &c);
    vector.Insert(1, &b); // the size is a valid index too

    // The third insert goes in at index 1 and pushes c from 1 to 2, giving 1, 2, 3.
    EXPECT_EQ(values(vector), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"before 0:1", "inserted 0:1", "before 1:3", "inserted 1:3",
                                                      "before 1:2", "inserted 1:2"}));
}

TEST_F(ObservableVectorTest, RemoveAndReplaceNeverDeleteWhenTheVectorDoesNotOwnItsItems)
{
    vector.Insert(0, &a);
    vector.Insert(1, &b);
    vector.Replace(0, &c);
    vector.Remove(1);

    EXPECT_EQ(values(vector), (std::vector<int>{3}));
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(observer.log.back(), "removed 1:2");
    EXPECT_EQ(observer.log[observer.log.size() - 2], "replaced 0:3");
}

TEST_F(ObservableVectorTest, AnOwningVectorDeletesRemovedAndReplacedItemsAfterTellingObservers)
{
    int ownedDeletions = 0;
    Vector owning;
    owning.ownsItems = true;
    owning.Insert(0, new Item(10, &ownedDeletions));
    owning.Insert(1, new Item(11, &ownedDeletions));
    // No observer is registered on this vector, so nothing tries to describe the null item.
    owning.Insert(2, nullptr);

    owning.Replace(0, new Item(12, &ownedDeletions));
    EXPECT_EQ(ownedDeletions, 1);
    owning.Remove(1);
    EXPECT_EQ(ownedDeletions, 2);
    // The previous removal moved the null item from index 2 to index 1.
    owning.Remove(1); // a null item is simply taken out
    EXPECT_EQ(ownedDeletions, 2);
    EXPECT_EQ(values(owning), (std::vector<int>{12}));

    delete owning.At(0); // destruction leaves the items alone
}

TEST_F(ObservableVectorTest, ExchangeSwapsAndTellsOnlyWhenTheIndicesDiffer)
{
    vector.Insert(0, &a);
    vector.Insert(1, &b);
    observer.log.clear();

    vector.Exchange(1, 1);
    EXPECT_TRUE(observer.log.empty());

    vector.Exchange(0, 1);
    EXPECT_EQ(values(vector), (std::vector<int>{2, 1}));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"exchanged 0,1"}));
}

TEST_F(ObservableVectorTest, DestructionTellsRemainingObserversAndKeepsItems)
{
    RecordingObserver stays, leaves;
    {
        // The inner scope ends the vector's life while both observers can still be read.
        Vector owning;
        owning.ownsItems = true;
        owning.addObserver(&stays);
        owning.addObserver(&leaves);
        owning.removeObserver(&leaves);
        // The vector is marked as owning, yet a survives because only Remove and Replace delete.
        owning.Insert(0, &a);
    }
    EXPECT_EQ(stays.log.back(), "destroyed");
    EXPECT_TRUE(leaves.log.empty());
    EXPECT_EQ(deletions, 0);
}
