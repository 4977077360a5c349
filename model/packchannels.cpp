#include "packchannels.h"

#include "cp1251.h"

#include <QStringView>

namespace {

stcVRK_CHANNEL_DESC row(int32_t id, QStringView name, int32_t scale, int32_t type) {
    return {id, Cp1251::fromUnicode(name), scale, type};
}

// The single capitals of "Прижим В", "Прижим Н" and "Прижим С" are Cyrillic, the "x" of
// "3-x плунж. насос" and every "bar" are Latin, exactly as the recorder's software names them.
template <size_t Rows> std::array<stcVRK_CHANNEL_DESC, Rows> makeTable() {
    static_assert(Rows == 16 || Rows == 20);
    const stcVRK_CHANNEL_DESC all[20] = {
        row(0, u"Глубина, м", 10, 2),
        row(1, u"Скорость, м/мин.", 10, 2),
        row(2, u"Устье, bar", 1, 1),
        row(3, u"Превентор, bar", 1, 1),
        row(4, u"Герметизатор_2, bar", 1, 1),
        row(5, u"Барабан, bar", 1, 1),
        row(6, u"Циркуляция, bar", 1, 1),
        row(7, u"Герметизатор_1, bar", 1, 1),
        row(8, u"Инжектор,", 1, 1),
        row(9, u"Насос, bar", 1, 1),
        row(10, u"Прижим \u0412, bar", 1, 1),
        row(11, u"Прижим \u041D, bar", 1, 1),
        row(12, u"Нагрузка, кН", 10, 1),
        row(13, u"Прижим \u0421, bar", 1, 1),
        row(14, u"Натяжение цепи, bar", 1, 1),
        row(15, u"Наработка, час", 1, 1),
        row(16, u"3-x плунж. насос, bar", 10, 1),
        row(17, u"Обр. линия, bar", 10, 1),
        row(18, u"Расход 1, л/мин", 10, 2),
        row(19, u"Расход 2, л/мин", 10, 2),
    };
    std::array<stcVRK_CHANNEL_DESC, Rows> table;
    for (size_t i = 0; i < Rows; ++i)
        table[i] = all[i];
    return table;
}

} // namespace

const std::array<stcVRK_CHANNEL_DESC, 16> PackChannels16 = makeTable<16>();
const std::array<stcVRK_CHANNEL_DESC, 20> PackChannels20 = makeTable<20>();
