/*
 * Checks message_text and messages. message_text maps message numbers to fixed texts, gives an
 * empty string for any number outside them, and for number 50 returns the caller's text instead.
 * messages shows each text in a box captioned Skyvane, which the fixture's transcript records.
 */
#include <gtest/gtest.h>

#include "commands/messages.h"
#include "support/fixture.h"

using CatalogueTest = ProgramTest;

TEST_F(CatalogueTest, TextsByNumber)
{
    EXPECT_EQ(message_text(2).back(), ' ');
    EXPECT_EQ(message_text(1), "Warning!\nNo INI file found, please set defaults...");
    EXPECT_EQ(message_text(33).substr(0, 24), "Sorry. Guide star lost.\n");
    EXPECT_EQ(message_text(51), "Guiding Terminated");
    EXPECT_EQ(message_text(54), "Communication with telescope failed");
    EXPECT_EQ(message_text(15), message_text(14));
    EXPECT_EQ(message_text(49), "Unable to create file, check disk space");
    for (int n : {0, 55, 57, -3, 1000})
        EXPECT_EQ(message_text(n), "") << n;
}

TEST_F(CatalogueTest, CallersTextIsCutTo498Characters)
{
    std::string long_text(600, 'a');
    // Index 497 is the 498th character, so the cut keeps it and drops the rest.
    long_text[497] = 'z';
    EXPECT_EQ(message_text(50, long_text), std::string(497, 'a') + "z");
    EXPECT_EQ(message_text(50, "short"), "short");
    // For any other number the caller's text is ignored.
    EXPECT_EQ(message_text(3, "ignored"), "Failed to Open Darkframe QV File");
}

TEST_F(CatalogueTest, BoxesAreCaptionedSkyvane)
{
    messages(0);
    messages(57);
    messages(2);
    EXPECT_EQ(transcript(),
              "message \"Skyvane\" \"\"\n"
              "message \"Skyvane\" \"\"\n"
              "message \"Skyvane\" \"QV Interface not found.\\n\\nPort set to default.\\n\\nIf you have a QV Camera make sure all the cables are plugged in and it is switched on. \"\n");
}
