#pragma once
// Texts an operator types into the free-text boxes: apostrophes, quotes and
// backslashes where a statement or a file line could trip on them, and
// several languages. Each fits a box of 25 characters.
#include <QList>
#include <QString>

struct TextoTecleado {
    const char *fila;  // the row's name in a table of cases
    QString texto;
};

inline QList<TextoTecleado> TextosTecleados()
{
    return {
        {"apóstrofo francés", QStringLiteral("Zoë d'Aubigné ok")},
        {"entre apóstrofos", QStringLiteral("'yagi' 3el")},
        {"apellido", QStringLiteral("O'Brien")},
        {"comillas dobles", QStringLiteral("dijo \"73\" y QRT")},
        {"barras invertidas", QStringLiteral("C:\\qsl\\lu\\")},
        {"todo junto", QStringLiteral("a'b\"c\\d''\\\"")},
        {"como una orden", QStringLiteral("x' OR '1'='1")},
        {"comillas tipográficas", QStringLiteral("“DX” ‘ok’ «sí»")},
        {"griego", QStringLiteral("Καλημέρα 'φίλε'")},
        {"ruso", QStringLiteral("Привет \"друг\"")},
        {"japonés", QStringLiteral("こんにちは 'QSL'")},
        {"hebreo", QStringLiteral("שלום 'חבר'")},
        {"árabe", QStringLiteral("مرحبا \"صديق\"")},
    };
}
