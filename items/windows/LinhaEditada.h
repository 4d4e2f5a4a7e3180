#pragma once

#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/DialogosNota.h"
#include "items/core/PesquisasItem.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

namespace korva::items::internal {

// A dialog whose line is written by a routine of the caller rather than by its query's update object:
// the query only holds the typing.

// Writes the values whose field the dataset has into the current record.
inline void preencheCampos(dataset::DataSet &d, const QVariantMap &valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (dataset::Field *f = d.FindField(it.key()))
            f->SetValue(it.value());
}

// The line in insert or edit handed to `grava` as (field, value) pairs with whether it is new; once it is
// written, the typing is discarded. A refusal of `grava` raises and leaves the line in edit.
inline void gravaLinha(dataset::Query &q, const std::function<void(QVariantMap &linha, bool inserindo)> &grava)
{
    if (q.State() != dataset::dsInsert && q.State() != dataset::dsEdit)
        return;
    QVariantMap linha;
    for (int i = 0; i < q.FieldCount(); ++i)
        linha.insert(q.Fields(i).FieldName(), q.Fields(i).Value());
    if (grava)
        grava(linha, q.State() == dataset::dsInsert);
    q.Cancel();
    q.CancelUpdates();
}

// An exit refused: the warning, the focus back in `foco` when it can take it, and a silent abort.
[[noreturn]] inline void recusaSaida(QWidget *foco, const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
    if (foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    core::Abort();
}

// Opens the word-search look-up of `p` over `dono` and gives the chosen code (Null when cancelled).
inline QVariant escolhePesquisa(QWidget *dono, const PesquisaItem &p)
{
    forms::TF_PesquisaGlobal5 dialogo(dono);
    return dialogo.Open(p.sql, p.params, p.resultado, 1, 1, forms::pgWordSearch);
}

// A look-up button of a line's code edit: the edit takes the focus, the look-up lists `p`, and a chosen
// code goes into `campo` of the line (while it is being edited), after which the edit's exit runs.
inline void pesquisaCampo(QWidget *dono, QWidget *edit, dataset::Query &q, const char *campo, const PesquisaItem &p, forms::pgStyle estilo,
                          const std::function<void()> &saida, int colunaPesquisa = 1)
{
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus();
    forms::TF_PesquisaGlobal5 dialogo(dono);
    const QVariant escolhido = dialogo.Open(p.sql, p.params, p.resultado, colunaPesquisa, 1, estilo);
    if (escolhido.isNull() || (q.State() != dataset::dsInsert && q.State() != dataset::dsEdit))
        return;
    q.FieldByName(QString::fromLatin1(campo)).SetValue(escolhido);
    if (saida)
        saida();
}

// What a line's account does to its cost object (the account's only object filled in and locked, free for
// the user's choice, or cleared and locked): `grava` is whether the line's values change (a cost line writes
// them only for a new or changed budget item), `livre` whether the look-up may be enabled at all.
inline void aplicaObjetoCustoConta(dataset::DataSet &q, const ContaDoEmpenho &conta, ui::DBEdit *edit, QWidget *botao, bool grava, bool livre = true)
{
    const ObjetoCustoConta acao = objetoCustoDaConta(conta);
    if (grava && acao != ObjetoCustoConta::Libera) {
        q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(acao == ObjetoCustoConta::Preenche ? conta.codigoObjetoCusto : QVariant());
        q.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))
            .SetValue(acao == ObjetoCustoConta::Preenche ? QVariant(conta.descricaoObjetoCusto) : QVariant());
    }
    botao->setEnabled(acao == ObjetoCustoConta::Libera && livre);
    edit->SetReadOnly(acao != ObjetoCustoConta::Libera);
}

// A grid's popup menu of its tab's buttons: each item clicks its button while that is enabled, also by its
// keys with the focus in the grid (`contexto` Qt::WidgetWithChildrenShortcut: in its cell editor too).
inline void menuBotoesGrade(QWidget *grade, std::initializer_list<std::pair<QAbstractButton *, QList<QKeySequence>>> botoes,
                            Qt::ShortcutContext contexto = Qt::WidgetShortcut)
{
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[b, teclas] : botoes) {
        auto *acao = new QAction(b->text(), grade);
        acao->setShortcuts(teclas);
        acao->setShortcutContext(contexto);
        QAbstractButton *botao = b;
        QObject::connect(acao, &QAction::triggered, botao, [botao] {
            if (botao->isEnabled())
                botao->click();
        });
        grade->addAction(acao);
    }
}

} // namespace korva::items::internal
