// The modality editor's credit and boleto sheets of the fixed-list banks: the fields the page rules arrange
// for a form of entry are laid out on the sheet they belong to (the favoured account on the credit sheet; the
// boleto's code, bank and bar-code type on the boleto sheet), the boleto field grid on the collection sheet
// shown, and the page area before a paying bank is chosen.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace korva::payables {

using namespace korva;

namespace {

QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// A fixed-list bank page with a credit and a boleto sheet: the suffix of its controls' names, the boleto's
// layout group and bank edit, and the edit of bills and taxes with a bar code with its sheet.
struct FolhasContaBoleto
{
    const char *aba;
    const char *credito;
    const char *boleto;
    const char *sufixo;
    const char *leiaute;
    const char *bancoBoleto;
    const char *codigoTributos;
    const char *folhaTributos;
};

const FolhasContaBoleto kFolhas[] = {
    {"TabBrasil", "TabCreditoCCBB", "TabDupBancariaBB", "BB", "rgTipoLayoutBB", "dbtCodBancoFornBB", nullptr, nullptr},
    {"TabSantander", "TabCreditoCCSantander", "TabDupBancariaSantander", "Santander", "rgTipoLayoutSantander", "dbtCodBancoFornSantander",
     "edtCodBarraSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander"},
    {"TabBradescoCNAB240", "TabCreditoCCBradesco", "TabDupBancariaBradesco", "Bradesco", "rgTipoLayoutBradesco", "dbtCodBancoFornBradesco",
     "edtCodBarraBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras"},
    {"TabItau", "TabCreditoCCItau", "TabDupBancariaItau", "Itau", "rgTipoLayoutItau", "dbtCodBancoFornItau", nullptr, nullptr},
    {"TabReal", "TabCreditoCCReal", "TabDupBancariaReal", "Real", "rgTipoLayoutReal", "dbtCodBancoFornReal", nullptr, nullptr},
    {"TabUnibanco", "TabCreditoCCUnb", "TabDupBancariaUnb", "Unb", "rgTipoLayoutUnb", "dbtCodBancoFornUnb", nullptr, nullptr},
    {"TabCitibank", "TabCreditoCCCtb", "TabDupBancariaCtb", "Ctb", "rgTipoLayoutCtb", "dbtCodBancoFornCtb", nullptr, nullptr},
};

// Whether a control the rules name for a page belongs to its credit sheet: the favoured account (its bank with
// the look-up, branch, account and their digits, with their captions), the service type, clearing house and
// account type of a credit, Citibank's branch.
bool daFolhaCredito(const QString &nome, const QString &sufixo)
{
    if (nome.contains(QLatin1String("Dup")))
        return false;
    if (nome.contains(QLatin1String("Forn")) || nome.startsWith(QLatin1String("psqBanco")) || nome == QLatin1String("pnlFilialCCCtb"))
        return true;
    for (const char *prefixo : {"rgTipoServico", "rgCamaraCompensacao", "rgTipoConta", "pnlTipoServPag", "pnlTipoServico", "pnlTipoConta",
                                "pnlCamaraCompensacao"})
        if (nome == latin(prefixo) + sufixo)
            return true;
    return false;
}

// Whether it belongs to the boleto sheet: the service type of a collection, the FGTS box of bills paid with
// a bar code, Itaú's payer.
bool daFolhaBoleto(const QString &nome)
{
    return nome.contains(QLatin1String("Dup")) || nome.startsWith(QLatin1String("ckPagFGTS")) || nome == QLatin1String("pnlPagadorItau");
}

// The layout under `raiz` that holds `w` itself.
QLayout *layoutQueTem(QLayout *raiz, QWidget *w)
{
    if (!raiz)
        return nullptr;
    if (raiz->indexOf(w) >= 0)
        return raiz;
    for (int i = 0; i < raiz->count(); ++i)
        if (QLayout *sub = raiz->itemAt(i)->layout())
            if (QLayout *achado = layoutQueTem(sub, w))
                return achado;
    return nullptr;
}

// A sheet's vertical layout, made when it has none.
QBoxLayout *colunaDa(QWidget *folha)
{
    if (!folha->layout())
        new QVBoxLayout(folha);
    return qobject_cast<QBoxLayout *>(folha->layout());
}

// Moves the widgets of the row that holds `w` (in their order) into a new row of `destino`, at `posicao`.
void moveLinha(QWidget *w, QBoxLayout *destino, int posicao)
{
    if (!w || !w->parentWidget())
        return;
    QLayout *origem = layoutQueTem(w->parentWidget()->layout(), w);
    if (!origem)
        return;
    QList<QWidget *> widgets;
    for (int i = 0; i < origem->count(); ++i)
        if (QWidget *x = origem->itemAt(i)->widget())
            widgets << x;
    auto *fila = new QHBoxLayout;
    destino->insertLayout(posicao, fila);
    for (QWidget *x : widgets) {
        origem->removeWidget(x);
        fila->addWidget(x, qobject_cast<QLineEdit *>(x) ? 1 : 0);
    }
}

// The control a cell of the rules' grid stands for: the widget, or the edit of a caption-and-edit cell.
QWidget *controleDaCelula(QLayoutItem *item)
{
    if (QWidget *w = item->widget())
        return w;
    if (QLayout *celula = item->layout())
        for (int i = 0; i < celula->count(); ++i)
            if (QWidget *w = celula->itemAt(i)->widget(); w && !qobject_cast<QLabel *>(w))
                return w;
    return nullptr;
}

// Moves the cells of the rules' grid `grade` whose control `pertence` to a grid of its own on `folha`, four
// cells a row as in the page's grid, above what the sheet already holds (after `posicao` rows).
void moveCelulas(QGridLayout *grade, QWidget *folha, int posicao, const std::function<bool(const QString &)> &pertence)
{
    QList<QLayoutItem *> celulas;
    for (int i = 0; i < grade->count(); ++i)
        if (QWidget *c = controleDaCelula(grade->itemAt(i)); c && pertence(c->objectName()))
            celulas << grade->itemAt(i);
    if (celulas.isEmpty())
        return;
    // The captions the edits already have: a label of the rules with the same text would say it twice.
    QSet<QString> legendas;
    for (QLayoutItem *item : std::as_const(celulas))
        if (QLayout *celula = item->layout())
            for (int i = 0; i < celula->count(); ++i)
                if (auto *rotulo = qobject_cast<QLabel *>(celula->itemAt(i)->widget()))
                    legendas.insert(rotulo->text());
    auto *campos = new QWidget(folha);
    auto *nova = new QGridLayout(campos);
    nova->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    for (QLayoutItem *item : std::as_const(celulas)) {
        grade->removeItem(item);
        if (QWidget *w = item->widget()) {
            w->setParent(campos);
            delete item;
            if (auto *rotulo = qobject_cast<QLabel *>(w); rotulo && legendas.contains(rotulo->text())) {
                rotulo->hide();
                continue;
            }
            nova->addWidget(w, n / 4, n % 4);
        } else if (QLayout *celula = item->layout()) {
            // A caption with its edit: the layout moves as it is, its widgets with it.
            for (int i = 0; i < celula->count(); ++i)
                if (QWidget *w = celula->itemAt(i)->widget())
                    w->setParent(campos);
            celula->setParent(nullptr);
            nova->addLayout(celula, n / 4, n % 4);
        }
        ++n;
    }
    colunaDa(folha)->insertWidget(posicao, campos);
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::montaFolhasContaBoleto()
{
    for (const FolhasContaBoleto &f : kFolhas) {
        QWidget *aba = controle(latin(f.aba));
        QWidget *credito = controle(latin(f.credito));
        QWidget *boleto = controle(latin(f.boleto));
        auto *campos = controle(QStringLiteral("pnlRegras") + latin(f.aba));
        auto *grade = campos ? qobject_cast<QGridLayout *>(campos->layout()) : nullptr;
        if (!aba || !credito || !boleto || !grade)
            continue;
        const QString sufixo = latin(f.sufixo);
        // The bills-and-taxes code, on its own sheet with its caption.
        if (f.codigoTributos)
            if (QWidget *codigo = controle(latin(f.codigoTributos)); codigo && controle(latin(f.folhaTributos))) {
                QLayout *origem = layoutQueTem(aba->layout(), codigo);
                if (origem)
                    origem->removeWidget(codigo);
                QWidget *folha = controle(latin(f.folhaTributos));
                auto *fila = new QHBoxLayout;
                colunaDa(folha)->insertLayout(0, fila);
                codigo->setParent(folha);
                auto *legenda = new QLabel(QStringLiteral("Código de Barras"), folha);
                legenda->setBuddy(codigo);
                fila->addWidget(legenda);
                fila->addWidget(codigo, 1);
            }
        // The boleto sheet: the code with its layout, the boleto's bank and type, then the rules' fields.
        QBoxLayout *colunaBoleto = colunaDa(boleto);
        moveLinha(controle(latin(f.leiaute)), colunaBoleto, 0);
        moveLinha(controle(latin(f.bancoBoleto)), colunaBoleto, 1);
        moveCelulas(grade, boleto, 2, [](const QString &nome) { return daFolhaBoleto(nome); });
        // The credit sheet: the favoured account and the kind of credit.
        moveCelulas(grade, credito, 0, [&sufixo](const QString &nome) { return daFolhaCredito(nome, sufixo); });
        if (auto *coluna = colunaDa(credito); coluna && coluna->count() > 0)
            coluna->addStretch(1);
    }
    // What a page has below its sheets stays together at the top; the room left goes below it.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto *coluna = qobject_cast<QBoxLayout *>(PageControl1->widget(i)->layout()))
            coluna->addStretch(1);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::colocaGradeBoleto(QWidget *folha)
{
    if (folha) {
        if (!folha->isAncestorOf(grdBoleto))
            colunaDa(folha)->addWidget(grdBoleto);
        grdBoleto->show();
        return;
    }
    // The old Bradesco and the HSBC pages arrange their sheets themselves: the grid stays under the page for
    // them. The other pages show it on their collection sheet only.
    const bool arrumaSozinha = banco() == 399 || (banco() == 237 && m_leiautePagfor != QLatin1String("CNAB 240"));
    if (!arrumaSozinha) {
        grdBoleto->hide();
        return;
    }
    QWidget *paginas = PageControl1->parentWidget();
    if (grdBoleto->parentWidget() != paginas)
        if (auto *coluna = qobject_cast<QBoxLayout *>(paginas->layout()))
            coluna->addWidget(grdBoleto);
    grdBoleto->show();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraSemBanco(bool semBanco)
{
    QWidget *paginas = PageControl1->parentWidget();
    if (semBanco && !m_semBanco) {
        m_semBanco = new QLabel(QStringLiteral("Informe o banco da modalidade (F3 pesquisa) para escolher a forma de lançamento."), paginas);
        m_semBanco->setObjectName(QStringLiteral("lblSemBanco"));
        m_semBanco->setAlignment(Qt::AlignCenter);
        if (auto *coluna = qobject_cast<QBoxLayout *>(paginas->layout()))
            coluna->insertWidget(0, m_semBanco, 1);
    }
    if (m_semBanco)
        m_semBanco->setVisible(semBanco);
    PageControl1->setVisible(!semBanco);
    if (semBanco)
        grdBoleto->hide();
}

} // namespace korva::payables
