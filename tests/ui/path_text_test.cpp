// File names travel through widgets as text and must come back as the very
// bytes they were.

#include <QTest>

#include <string>

#include "platform/qt/path_text.h"

namespace mirabon {

// Round-trips byte strings through PathText and PathBytes and compares them with the originals,
// one data row per kind of valid or malformed UTF-8. Two further tests pin the text in between,
// which a round trip alone would not check.
class PathTextTest : public QObject {
    Q_OBJECT
private slots:
    void bytesComeBackUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("/home/user/puzzle 1.txt");
        QTest::newRow("japanese") << QByteArray("/tmp/数独の問題.txt");
        QTest::newRow("astral plane") << QByteArray("/tmp/\xF0\x9F\x98\x80.txt");
        QTest::newRow("lone high bytes") << QByteArray("/tmp/\xff\xfe\x80.txt");
        QTest::newRow("latin-1 name") << QByteArray("/tmp/caf\xe9.txt");
        QTest::newRow("shift-jis name") << QByteArray("/tmp/\x90\x94\x93\xc6.txt");
        QTest::newRow("truncated sequence at the end") << QByteArray("/tmp/\xe6\x95");
        // C0 AF is a two-byte form of '/' (2F); decoding it leniently would bring back one byte
        // instead of two.
        QTest::newRow("overlong slash") << QByteArray("/tmp/\xc0\xaf.txt");
        QTest::newRow("encoded surrogate") << QByteArray("/tmp/\xed\xb2\x80.txt");
        QTest::newRow("beyond U+10FFFF") << QByteArray("/tmp/\xf4\x90\x80\x80");
        // clang-format on
    }
    void bytesComeBackUnchanged()
    {
        QFETCH(QByteArray, bytes);
        const std::string original = bytes.toStdString();
        QCOMPARE(platform::PathBytes(platform::PathText(original)), original);
    }

    void validUtf8ReadsAsItsCharacters()
    {
        QCOMPARE(platform::PathText("/tmp/数独.txt"), QString::fromUtf8("/tmp/数独.txt"));
        QCOMPARE(platform::PathBytes(QString::fromUtf8("/tmp/数独.txt")), std::string("/tmp/数独.txt"));
    }

    void invalidBytesShowAsSingleCharacters()
    {
        // The literal is split because \xffb would be read as one hex escape.
        const QString text = platform::PathText("a\xff"
                                                "b");
        QCOMPARE(text.size(), 3);
        // The byte's value is added to 0xDC00: 0xFF gives 0xDCFF, a lone low surrogate that valid
        // UTF-8 never produces.
        QCOMPARE(text[1].unicode(), char16_t(0xDCFF));
    }
};

}  // namespace mirabon

QTEST_GUILESS_MAIN(mirabon::PathTextTest)
#include "path_text_test.moc"
