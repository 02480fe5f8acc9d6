/*
 * Composes labels, badge buttons and product cards from shapes, panels and coins, with positions
 * taken from the box or the canvas size. The icon callback receives a centre and a height but no
 * canvas, so it has to bring its own.
 */
#include "tools/assetgen/Cards.h"

#include "tools/assetgen/Cartoon.h"
#include "tools/assetgen/Marks.h"
#include "tools/assetgen/Widgets.h"

namespace assetgen {

void Label(Canvas& c, const std::string& text, float cx, float cy, int size, Rgba colour,
           float maxWidth) {
    TextStyle s;
    s.size = size;
    s.fill = colour;
    s.maxWidth = maxWidth;
    c.Text(text, cx, cy, s);
}

void RoundButton(Canvas& c, Rgba colour) {
    float s = float(c.width());
    // On a 40-pixel canvas the radius is 17 around y = 19, so the disc ends at 36 and leaves room
    // below for the shadow.
    Toon(c, Circle(s / 2, s / 2 - 1, s / 2 - 3), {colour, 3, 3, true, 0.45f});
}

void ProductCard(Canvas& c, float x, float y, float w, float h, const std::string& name,
                 const std::string& price, const Icon& icon) {
    Shape card = RoundRect(x, y, w, h, 14);
    c.Soft(Offset(card, 0, 3), 2, Hex(0x000000, 0.2f));
    c.Fill(card, VerticalGradient(Hex(0xffffff), y, Hex(0xfff0cc), y + h));
    c.Stroke(Inflate(card, -1), 2.5f, Hex(0xe0a050));
    icon(x + w / 2, y + h * 0.36f, h * 0.5f);
    Label(c, name, x + w / 2, y + h * 0.72f, int(h * 0.15f), kPanelText, w - 10);
    DrawCoin(c, x + w / 2 - h * 0.22f, y + h * 0.89f, h * 0.14f);
    Label(c, price, x + w / 2 + h * 0.08f, y + h * 0.89f, int(h * 0.13f), Hex(0xd9731a));
}

void MallCard(Canvas& c, const std::string& name, const std::string& price, const Icon& icon) {
    float w = float(c.width()), h = float(c.height());
    DrawPanel(c, 0, 0, w, h, PanelStyle::Sky);
    icon(h * 0.47f, h * 0.47f, h * 0.58f);
    // A card of 200 by 80 leaves 68 to 188 for the text, which is centred on 128 and shrunk to fit
    // 120.
    float left = h * 0.85f, right = w - 12;
    float tx = (left + right) / 2;
    Label(c, name, tx, h * 0.34f, 20, kPanelText, right - left);
    DrawCoin(c, tx - 30, h * 0.66f, 22);
    Label(c, price, tx + 10, h * 0.66f, 20, Hex(0xd9731a));
}

}  // namespace assetgen
