#pragma once
// The fonts of the windows. Each names the face the layout was made with and
// installed faces close to it, so the text keeps its size where the first is
// missing; the Japanese faces also carry the glyphs of the captions.

#include <QFont>

namespace mirabon::ui {

// "Tahoma" or a close sans (DejaVu Sans), Japanese glyphs from IPA P Gothic.
QFont TahomaFont(int pixelSize);

// "ＭＳ 明朝", a fixed-pitch Mincho: IPA Mincho where it is missing.
QFont MinchoFont(int pixelSize);

// "ＭＳ Ｐ明朝", a proportional Mincho: IPA P Mincho where it is missing.
QFont PMinchoFont(int pixelSize);

}  // namespace mirabon::ui
