// The modality editor's credit and boleto sheets of the fixed-list banks: the fields the page rules arrange
// for a form of entry are laid out on the sheet they belong to (the favoured account on the credit sheet; the
// boleto's code, bank and bar-code type on the boleto sheet), the boleto field grid on the collection sheet
// shown, and the page area before a paying bank is chosen.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QGroupBox>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace korva::payables {

using namespace korva;

namespace {

QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// A bank page with a credit and a boleto sheet: its sheets (credit, boleto, tax, bills and taxes with a bar
// code; none when the page has no such sheet), the suffix of its controls' names, the boleto's layout group and
// bank edit, and the edit and layout group of bills and taxes with a bar code.
struct FolhasContaBoleto
{
    const char *aba;
    const char *credito;
    const char *boleto;
    const char *tributo;
    const char *sufixo;
    const char *leiaute;
    const char *bancoBoleto;
    const char *codigoTributos;
    const char *folhaTributos;
    const char *leiauteTributos;
};

const FolhasContaBoleto kFolhas[] = {
    {"TabBrasil", "TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB", "BB", "rgTipoLayoutBB", "dbtCodBancoFornBB", nullptr, nullptr, nullptr},
    {"TabSantander", "TabCreditoCCSantander", "TabDupBancariaSantander", "TabTributoSantander", "Santander", "rgTipoLayoutSantander",
     "dbtCodBancoFornSantander", "edtCodBarraSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander",
     "rgTipoLayoutSantanderCtaTriComCodigoBarra"},
    {"TabBradescoCNAB240", "TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco", "Bradesco", "rgTipoLayoutBradesco",
     "dbtCodBancoFornBradesco", "edtCodBarraBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", "rgTipoLayoutBradescoCtaTriComCodigoBarra"},
    {"TabItau", "TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "Itau", "rgTipoLayoutItau", "dbtCodBancoFornItau", nullptr, nullptr, nullptr},
    {"TabReal", "TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "Real", "rgTipoLayoutReal", "dbtCodBancoFornReal", nullptr, nullptr, nullptr},
    {"TabUnibanco", "TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb", "Unb", "rgTipoLayoutUnb", "dbtCodBancoFornUnb", nullptr, nullptr, nullptr},
    {"TabCitibank", "TabCreditoCCCtb", "TabDupBancariaCtb", nullptr, "Ctb", "rgTipoLayoutCtb", "dbtCodBancoFornCtb", nullptr, nullptr, nullptr},
    // The banks whose forms of entry are the database's.
    {"tabBanrisul", "tabBanrisulContaCorrente", "tabBanrisulTT", "tabBanrisulTributo", "Banrisul", "rgpBanrisulTipoLayout",
     "edtBanrisulBancoFornecedorTT", "EdtCodBarraBanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras",
     "RdGTipoLayoutTributosBanrisul"},
    {"tabSafra", "tabSafraContaCorrente", "tabSafraTitulo", nullptr, "Safra", "rgpSafraTipoLayout", "edtSafraBancoFornecedorTT", nullptr, nullptr,
     nullptr},
    {"tabSofisa", "tabSofisaContaCorrente", "tabSofisaTT", "tabSofisaTributo", "Sofisa", "rgpSofisaTipoLayout", "edtSofisaBancoFornecedorTT",
     "EdtCodBarraSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", "RdGTipoLayoutTributosSofisa"},
    {"TbSSicoob", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSTributoSicoob", "Sicoob", "RdGTipoLayoutSicoob", "DBEdtCodBancoFornSicoob",
     "EdtCodBarraSicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", "RdGTipoLayoutTributosSicoob"},
};

// Whether a control the rules name for a page belongs to its credit sheet: the favoured account (its bank with
// the look-up, branch, account and their digits, with their captions), the service type, clearing house and
// account type of a credit, Citibank's branch; on the pages without a PIX sheet of their own (Banrisul) the
// PIX transfer's key type, key and account type, which are a kind of credit there.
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
    for (const char *parte : {"Agencia", "Conta", "Camara", "chave_pix", "tipo_conta_pix", "Pix"})
        if (nome.contains(latin(parte)))
            return true;
    return false;
}

// Whether it belongs to the boleto sheet: the service type of a collection, the FGTS box of bills paid with
// a bar code, Itaú's payer; on the database-list pages the collection's controls (named "...TT").
bool daFolhaBoleto(const QString &nome)
{
    return nome.contains(QLatin1String("Dup")) || nome.startsWith(QLatin1String("ckPagFGTS")) || nome == QLatin1String("pnlPagadorItau")
           || nome.endsWith(QLatin1String("TT"));
}

// Whether it belongs to the tax sheet: the tax's reference, its year and the INSS payment code with its
// description.
bool daFolhaTributo(const QString &nome)
{
    for (const char *parte : {"Referencia", "Exercicio", "CodigoPagamento", "CodPagamento", "PagInss", "ParametroPag"})
        if (nome.contains(latin(parte)))
            return true;
    return false;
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

// A control's name without its kind prefix (the lower-case letters before the first capital): "edtBanrisulConta"
// and "btnBanrisulConta" both give "BanrisulConta".
QString semPrefixo(const QString &nome)
{
    qsizetype i = 0;
    while (i < nome.size() && nome[i].isLower())
        ++i;
    return nome.mid(i);
}

// Moves the cells of the rules' grid `grade` whose control `pertence` to a grid of its own on `folha`, four
// cells a row as in the page's grid, above what the sheet already holds (after `posicao` rows).
void moveCelulas(QGridLayout *grade, QWidget *folha, int posicao, const std::function<bool(const QString &)> &pertence,
                 QList<QPointer<QLabel>> &repetidas)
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
    // The edits' cells by the name the edit shares with its look-up button ("edtBanrisulBancoFornecedor" and
    // "btnBanrisulBancoFornecedor"): the button goes beside its edit.
    QHash<QString, QBoxLayout *> celulasDasEdicoes;
    for (QLayoutItem *item : std::as_const(celulas))
        if (auto *celula = qobject_cast<QBoxLayout *>(item->layout()))
            if (QWidget *edit = controleDaCelula(item); qobject_cast<QLineEdit *>(edit))
                celulasDasEdicoes.insert(semPrefixo(edit->objectName()), celula);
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
                repetidas << rotulo;
                continue;
            }
            if (QBoxLayout *celula = qobject_cast<QToolButton *>(w) ? celulasDasEdicoes.value(semPrefixo(w->objectName())) : nullptr) {
                celula->addWidget(w);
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
        QWidget *tributo = f.tributo ? controle(latin(f.tributo)) : nullptr;
        auto *campos = controle(QStringLiteral("pnlRegras") + latin(f.aba));
        auto *grade = campos ? qobject_cast<QGridLayout *>(campos->layout()) : nullptr;
        if (!aba || !credito || !boleto || !grade)
            continue;
        const QString sufixo = latin(f.sufixo);
        // Bills and taxes with a bar code, on their own sheet only: the code, then its blocks and values.
        if (QWidget *folha = f.folhaTributos ? controle(latin(f.folhaTributos)) : nullptr)
            montaFolhaContasTributos(folha, controle(latin(f.codigoTributos)), controle(latin(f.leiauteTributos)));
        // The boleto sheet: the code with its layout, the boleto's bank and type, then the rules' fields.
        QBoxLayout *colunaBoleto = colunaDa(boleto);
        moveLinha(controle(latin(f.leiaute)), colunaBoleto, 0);
        moveLinha(controle(latin(f.bancoBoleto)), colunaBoleto, 1);
        moveCelulas(grade, boleto, 2, [](const QString &nome) { return daFolhaBoleto(nome); }, m_legendasRepetidas);
        // The tax sheet: the reference and the payment code the rules turn on and off with the tax.
        if (tributo && colunaDa(tributo))
            moveCelulas(grade, tributo, colunaDa(tributo)->count(), [](const QString &nome) { return daFolhaTributo(nome); }, m_legendasRepetidas);
        // The credit sheet: the favoured account and the kind of credit.
        moveCelulas(grade, credito, 0, [&sufixo](const QString &nome) { return daFolhaCredito(nome, sufixo); }, m_legendasRepetidas);
        // The rows the page set up below its sheets for one of them (the favoured account's bank, the tax payment
        // code) go onto that sheet; the favoured party's rows stay on the page, under every sheet.
        QBoxLayout *pagina = colunaDa(aba);
        for (int i = pagina->count() - 1; i >= 0; --i) {
            QLayout *fila = pagina->itemAt(i)->layout();
            if (!fila)
                continue;
            QWidget *destino = nullptr;
            QWidget *membro = nullptr;
            for (int j = 0; j < fila->count() && !destino; ++j)
                if (QWidget *w = fila->itemAt(j)->widget(); w && !qobject_cast<QLabel *>(w)) {
                    const QString nome = w->objectName();
                    membro = w;
                    if (daFolhaBoleto(nome))
                        destino = boleto;
                    else if (tributo && daFolhaTributo(nome))
                        destino = tributo;
                    else if (daFolhaCredito(nome, sufixo))
                        destino = credito;
                } else if (auto *rotulo = qobject_cast<QLabel *>(w); rotulo && rotulo->text() == QLatin1String("Banco do Fornecedor")) {
                    // The favoured account's bank under a name of its own (SICOOB's).
                    membro = rotulo;
                    destino = credito;
                }
            if (destino && colunaDa(destino))
                moveLinha(membro, colunaDa(destino), colunaDa(destino)->count());
        }
        if (auto *coluna = colunaDa(credito); coluna && coluna->count() > 0)
            coluna->addStretch(1);
    }
    // What a page has below its sheets stays together at the top; the room left goes below it.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto *coluna = qobject_cast<QBoxLayout *>(PageControl1->widget(i)->layout()))
            coluna->addStretch(1);
    // A group the rules name but give no items of their own (Banco do Brasil's and Banco Real's boleto service
    // types) is no choice for the clerk: it is not shown.
    // (The bound radio groups fill their items themselves and are left alone.)
    for (QGroupBox *grupo : PageControl1->findChildren<QGroupBox *>())
        if (grupo->metaObject() == &QGroupBox::staticMetaObject && grupo->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            m_gruposVazios << grupo;
    escondeRepetidos();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::escondeRepetidos()
{
    for (const QPointer<QWidget> &w : std::as_const(m_gruposVazios))
        if (w)
            w->hide();
    for (const QPointer<QLabel> &l : std::as_const(m_legendasRepetidas))
        if (l)
            l->hide();
    // The rules changed what the sheets show: each sheet control, then the bank pages, take the height of the
    // sheet shown again.
    for (QTabWidget *folhas : PageControl1->findChildren<QTabWidget *>())
        folhas->updateGeometry();
    PageControl1->updateGeometry();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaFolhaContasTributos(QWidget *folha, QWidget *codigo, QWidget *leiaute)
{
    QBoxLayout *coluna = colunaDa(folha);
    // The row the page made: the layout group, the four blocks, the due date, the value and the clear buttons.
    QList<QWidget *> fila;
    if (QLayout *origem = leiaute && leiaute->parentWidget() ? layoutQueTem(leiaute->parentWidget()->layout(), leiaute) : nullptr) {
        for (int i = 0; i < origem->count(); ++i)
            if (QWidget *w = origem->itemAt(i)->widget())
                fila << w;
        for (QWidget *w : std::as_const(fila))
            origem->removeWidget(w);
    }
    for (QWidget *w : std::as_const(fila))
        w->setParent(folha);
    const auto legenda = [folha](const QString &texto, QWidget *edit) {
        auto *rotulo = new QLabel(texto, folha);
        rotulo->setBuddy(edit);
        return rotulo;
    };
    // The bar code with the button that clears it.
    auto *linhaCodigo = new QHBoxLayout;
    coluna->insertLayout(0, linhaCodigo);
    if (codigo) {
        if (QLayout *origem = layoutQueTem(codigo->parentWidget()->layout(), codigo))
            origem->removeWidget(codigo);
        codigo->setParent(folha);
        linhaCodigo->addWidget(legenda(QStringLiteral("Código de Barras"), codigo));
        linhaCodigo->addWidget(codigo, 1);
    }
    if (fila.size() < 7)
        return;
    // The clear buttons after the value: the code's (with Sofisa's twin) and the blocks'; SICOOB has the blocks' only.
    const QList<QWidget *> botoes = fila.mid(7);
    QWidget *limpaBlocos = botoes.size() == 1 ? botoes.value(0) : botoes.value(1);
    for (QWidget *b : botoes) {
        b->setToolTip(b == limpaBlocos ? QStringLiteral("Limpa a linha digitável") : QStringLiteral("Limpa o código de barras"));
        if (b != limpaBlocos)
            linhaCodigo->addWidget(b);
    }
    // The layout with the digitable line's four blocks.
    auto *linhaBlocos = new QHBoxLayout;
    coluna->insertLayout(1, linhaBlocos);
    linhaBlocos->addWidget(fila[0]);
    linhaBlocos->addWidget(legenda(QStringLiteral("Linha Digitável"), fila[1]));
    for (int i = 1; i <= 4; ++i)
        linhaBlocos->addWidget(fila[i], 1);
    if (limpaBlocos)
        linhaBlocos->addWidget(limpaBlocos);
    // The due date and the value the code carries.
    auto *linhaValores = new QHBoxLayout;
    coluna->insertLayout(2, linhaValores);
    linhaValores->addWidget(legenda(QStringLiteral("Vencimento"), fila[5]));
    linhaValores->addWidget(fila[5]);
    linhaValores->addWidget(legenda(QStringLiteral("Valor"), fila[6]));
    linhaValores->addWidget(fila[6]);
    linhaValores->addStretch(1);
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
            coluna->insertWidget(coluna->indexOf(PageControl1) + 1, grdBoleto);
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
