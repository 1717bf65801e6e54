#include "Core/AutoBuffer.h"
#include "Core/StringFormat.h"

#include <gtest/gtest.h>

#include <new>

TEST(AutoBuffer, ResizeKeepsContentsOnlyAtTheSameCount)
{
    AutoBuffer b;
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_FALSE(b.owns);

    float* d = b.resizeTo(4);
    d[2] = 5.0f;
    EXPECT_EQ(b.resizeTo(4), d);
    EXPECT_EQ(b.data[2], 5.0f);

    b.resizeTo(6);
    EXPECT_EQ(b.count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.data[i], 0.0f);
    EXPECT_TRUE(b.owns);

    b.reset();
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_THROW(b.resizeTo(-1), std::bad_alloc);
}

TEST(AutoBuffer, GrowKeepsTheLargerBufferAndReallocatesOnlyForMore)
{
    AutoBuffer b;
    EXPECT_EQ(b.growTo(0), nullptr); // nothing held yet: an empty request stays empty

    float* d = b.growTo(8);
    ASSERT_NE(d, nullptr);
    d[7] = 3.0f;
    // Shorter or equal requests keep the buffer, its count and its contents.
    for (const int n : {8, 5, 1, 0})
    {
        EXPECT_EQ(b.growTo(n), d) << n;
        EXPECT_EQ(b.count, 8) << n;
        EXPECT_EQ(b.data[7], 3.0f) << n;
    }
    // A longer one gives fresh zeros of the new count.
    float* e = b.growTo(12);
    EXPECT_EQ(b.count, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(e[i], 0.0f) << i;
}

TEST(AutoBuffer, AddsOnlyBuffersOfEqualCount)
{
    AutoBuffer a(4), b(4), c(5);
    for (int i = 0; i < 4; ++i)
    {
        a.data[i] = static_cast<float>(i);
        b.data[i] = 10.0f;
    }
    a += b;
    EXPECT_EQ(a.data[3], 13.0f);
    a += c;
    EXPECT_EQ(a.data[3], 13.0f);
}

TEST(StringFormat, FormatsWideAndNarrowTexts)
{
    EXPECT_EQ(wstringWithFormat(L"%d", 12), L"12");
    EXPECT_EQ(wstringWithFormat(L"%1.1fHz", 77.5), L"77.5Hz");
    EXPECT_EQ(wstringWithFormat(L"%s", "Oct  9 2019"), L"Oct  9 2019");
    EXPECT_EQ(stringWithFormat("%s-%d", "a", 3), "a-3");
    // An over-long text is cut, never overflowing the buffer.
    const std::wstring longText(3000, L'x');
    EXPECT_LE(wstringWithFormat(L"%ls", longText.c_str()).size(), 2047u);
}
