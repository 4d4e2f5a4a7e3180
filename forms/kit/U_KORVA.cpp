#include "forms/kit/U_KORVA.h"

#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

void HabilitaCampoDiferimento(const QString &situacaoTributaria, QWidget *edit, int flag, const std::function<void()> &zeraCampo)
{
    if (flag == -1 && !situacaoTributaria.isEmpty()) {
        const QVariant v = BuscaValorCampo(QStringLiteral("Korva_fis.Situacao_Tributaria"), QStringLiteral("diferimento"),
                                           QStringLiteral("codigo_situacao_tributaria"), QString(), situacaoTributaria);
        bool ok = false;
        flag = v.toInt(&ok);
        if (v.isNull() || !ok)
            throw ErroRotina(QStringLiteral("Não foi possível converter variante do tipo (%1) para o tipo (Integer)")
                                 .arg(v.isNull() ? QStringLiteral("Null") : v.toString()));
    }
    if (!edit)
        return;
    QPalette palette = edit->palette();
    if (flag == 1) {
        edit->setEnabled(true);
        palette.setColor(QPalette::Base, Qt::white);
    } else {
        edit->setEnabled(false);
        if (zeraCampo)
            zeraCampo();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    }
    edit->setPalette(palette);
}
