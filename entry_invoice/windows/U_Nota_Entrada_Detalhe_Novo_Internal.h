#pragma once

// What the detail window's source files share: field reads of a dataset and the small control builders.

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <initializer_list>

namespace korva::entry_invoice::internal {

using korva::ui::ControlKind;

inline QVariant campo(const dataset::DataSet &ds, const char *nome)
{
    const dataset::Field *f = ds.FindField(QString::fromLatin1(nome));
    return f ? f->Value() : QVariant();
}
inline QString texto(const dataset::DataSet &ds, const char *nome)
{
    const QVariant v = campo(ds, nome);
    return v.isNull() ? QString() : v.toString().trimmed();
}

inline void mostraAba(QTabWidget *pc, QWidget *aba, bool visivel)
{
    const int i = pc->indexOf(aba);
    if (i >= 0)
        pc->setTabVisible(i, visivel);
}
inline bool abaVisivel(QTabWidget *pc, QWidget *aba)
{
    const int i = pc->indexOf(aba);
    return i >= 0 && pc->isTabVisible(i);
}

// An edit bound to `field` of `nota`; `texto`: a read-only text that takes no focus.
inline ui::DBEdit *editDe(QWidget *pai, const char *name, const char *field, dataset::DataSource *nota, bool texto = false)
{
    auto *e = forms::control<ui::DBEdit>(pai, name, texto ? ControlKind::None : ControlKind::TDBEdit);
    e->SetDataSource(nota);
    e->SetDataField(QString::fromLatin1(field));
    if (texto) {
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}
// A look-up button beside `dono` (the kit's square search button, "Pesquisar (F3)"), pressed by F3 in it.
inline QToolButton *botaoDe(QWidget *pai, const char *name, ui::DBEdit *dono)
{
    auto *b = forms::control<QToolButton>(pai, name, ControlKind::TSpeedButton);
    if (dono)
        forms::setLookupButton(dono, b);
    return b;
}
// A panel holding `ws` in a row, with its caption first when there is one.
inline QWidget *linhaDe(QWidget *pai, const char *name, const char *caption, std::initializer_list<QWidget *> ws, QLabel **label = nullptr)
{
    auto *p = forms::control<QWidget>(pai, name, ControlKind::TPanel);
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    if (caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), p);
        h->addWidget(l);
        if (label)
            *label = l;
    }
    for (QWidget *w : ws) {
        w->setParent(p);
        h->addWidget(w);
    }
    return p;
}

// A tool-bar button made as wide as the longest of the captions it shows (the tool bar's fixed width at
// least), so that no caption is cut.
inline void larguraPelasLegendas(QToolButton *b, std::initializer_list<QString> legendas)
{
    int largura = b->minimumWidth();
    for (QString legenda : legendas)
        largura = std::max(largura, b->fontMetrics().horizontalAdvance(legenda.remove(QLatin1Char('&'))) + 16);
    b->setFixedWidth(largura);
}

// Puts the contents of every page of `pc` in a scroll area of its own, so that a page taller than the room
// the window leaves it scrolls instead of making the window taller than the screen.
inline void rolaPaginas(QTabWidget *pc)
{
    for (int i = 0; i < pc->count(); ++i) {
        QWidget *pagina = pc->widget(i);
        if (!pagina->layout())
            continue;
        auto *conteudo = new QWidget;
        conteudo->setObjectName(pagina->objectName() + QStringLiteral("Conteudo"));
        conteudo->setLayout(pagina->layout()); // the layout and the controls it holds move over
        auto *rolagem = new QScrollArea(pagina);
        rolagem->setObjectName(pagina->objectName() + QStringLiteral("Rolagem"));
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidget(conteudo);
        auto *l = new QVBoxLayout(pagina);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(rolagem);
    }
}

// The columns of a read-only list: field, title and the band the column stands under (none: no band).
struct ColunaGrade
{
    const char *campo;
    const char *titulo;
    const char *banda = nullptr;
};
inline void colunasDe(ui::DBGrid *grade, std::initializer_list<ColunaGrade> colunas)
{
    for (const ColunaGrade &c : colunas) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        col.Title = QString::fromUtf8(c.titulo);
        if (c.banda)
            col.Band = QString::fromUtf8(c.banda);
        grade->AddColumn(col);
    }
}

// A query of the window over `sql`, named `nome`.
inline dataset::Query *consultaDe(QObject *dono, const char *nome, const QString &sql)
{
    auto *q = new dataset::Query(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SQL().SetText(sql);
    return q;
}
// A read-only grid over `q` (a data source of its own), with the columns given.
inline ui::DBGrid *gradeSobre(QWidget *pai, const char *nome, dataset::Query *q, std::initializer_list<ColunaGrade> colunas)
{
    auto *fonte = new dataset::DataSource(pai);
    fonte->SetDataSet(q);
    auto *g = forms::control<ui::DBGrid>(pai, nome, ControlKind::None);
    g->SetDataSource(fonte);
    g->SetReadOnly(true);
    colunasDe(g, colunas);
    return g;
}
// Opens `q` again with `parametro` set to `valor`.
inline void reabreCom(dataset::Query *q, const char *parametro, const QVariant &valor)
{
    q->Close();
    q->ParamByName(QString::fromLatin1(parametro)).SetValue(valor);
    q->Open();
}

} // namespace korva::entry_invoice::internal
