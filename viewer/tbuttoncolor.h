#pragma once

#include <QPushButton>

#include <cstdint>

// A button that shows one colour as a swatch and lets the user pick another in the colour dialog.
// The colour is held as a 0x00BBGGRR value, as the settings keep it.
class TButtonColor : public QPushButton {
    Q_OBJECT
public:
    explicit TButtonColor(QWidget* parent = nullptr);

    int32_t SymbolColor() const { return symbolColor; }
    void SetSymbolColor(int32_t colour);

    static constexpr int SymbolWidth = 48;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PickColour();

    int32_t symbolColor = 0;
};
