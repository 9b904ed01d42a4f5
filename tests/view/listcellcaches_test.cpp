// Number texts kept from list to list: each must give what formatting the number gives.

#include "view/resultlists.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(ListNumberCacheAcrossLists, TextsFollowTheLocaleOfTheList)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        ListNumberCache numbers;
        EXPECT_EQ(numbers.Text(1234.5, 5, 2), "1.234,50");
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        ListNumberCache numbers; // a later list in another locale
        EXPECT_EQ(numbers.Text(1234.5, 5, 2), "1,234.50");
        EXPECT_EQ(numbers.Text(1234.5, 6, 1), "1,234.5");
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
