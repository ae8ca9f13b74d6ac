// A complex's name as the device can show it: letters it lacks written with those it has.

#include "app/core/complex/complex_list.h"

#include <gtest/gtest.h>

namespace {

using namespace zorvane;

TEST(ComplexName, LettersOutsideTheDevicesAlphabetAreSpelledWithItsOwn) {
    struct Case {
        const char* typed;
        const char* adapted;
    };
    for (const Case& c : {
             Case{"Abendruhe für Frau Müller", "Abendruhe fuer Frau Mueller"},
             Case{"Straße", "Strasse"},
             Case{"ÄRGER Öl Übung äöü", "AeRGER Oel Uebung aeoeue"},
             Case{"Crème brûlée à la façon de Noël", "Creme brulee a la facon de Noel"},
             Case{"Œuvre sœur Æsir", "Oeuvre soeur Aesir"},
             Case{"Niño Søren Ålesund Ørsted", "Nino Soren Alesund Orsted"},
             Case{"Zażółć gęślą jaźń", "Zazolc gesla jazn"},
             Case{"ŁÓDŹ Łódź", "LODZ Lodz"},
             Case{"Příliš žluťoučký kůň úpěl ďábelské ódy",
                  "Prilis zlutoucky kun upel dabelske ody"},
             Case{"ČŘŠŽŤĎŇĚŮ Ľubomír Ĺ", "CRSZTDNEU Lubomir L"},
             Case{"İstanbul ılık", "Istanbul ilik"},
             Case{"Ýý ÿ ĳ", "Yy y ij"},
             // Cyrillic the device has stays as it is, й and ё included; Ё, which it lacks,
             // loses its dots.
             Case{"Спокойный вечер, ёжик", "Спокойный вечер ёжик"},
             Case{"Ёлка", "Елка"},
             // What has no spelling in the alphabet goes: punctuation, emoji, other scripts.
             Case{"Ab;c#d-e,\"f'g", "Abcdefg"},
             Case{"Ruhe 🌙 Zeit", "Ruhe  Zeit"},
             Case{"中文 Name", " Name"},
             Case{"Ωmega 2€", "mega 2"},
             Case{"Morning 12", "Morning 12"},
             Case{"", ""},
         }) {
        const QString typed = QString::fromUtf8(c.typed);
        const QString adapted = adaptComplexName(typed);
        EXPECT_EQ(adapted, QString::fromUtf8(c.adapted)) << c.typed;
        // What is adapted needs no more change.
        EXPECT_EQ(adaptComplexName(adapted), adapted) << c.typed;
    }
}

} // namespace
