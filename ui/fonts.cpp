/*
 * Builds fonts from family lists tried from the front, sized in pixels so that the text does not
 * grow with the screen's dots per inch.
 */
#include "ui/fonts.h"

#include <QStringList>

namespace mirabon::ui {

namespace {

QFont FontOf(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont TahomaFont(int pixelSize)
{
    return FontOf({"Tahoma", "DejaVu Sans", "IPAPGothic"}, pixelSize);
}

QFont MinchoFont(int pixelSize)
{
    return FontOf({QString::fromUtf8("ＭＳ 明朝"), "IPAMincho"}, pixelSize);
}

QFont PMinchoFont(int pixelSize)
{
    return FontOf({QString::fromUtf8("ＭＳ Ｐ明朝"), "IPAPMincho"}, pixelSize);
}

}  // namespace mirabon::ui
