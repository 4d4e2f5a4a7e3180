/*
 * Turns the plain form layouts under a root widget into compact grids of several columns, with
 * readable Portuguese captions and display formats derived from column names. Control runs from
 * arruma, which first pairs and renames captions, then joins each field with its look-up button
 * and description, and last replaces the form layout itself. The steps share no globals beyond
 * constant tables: what one step learns about a field is kept as dynamic properties on that
 * field's widget. Descriptions must therefore be registered before arruma runs, captions can be
 * asked for after it, and the tab order should be set last, since it follows the finished layouts.
 */
#include "items/windows/DisposicaoItem.h"

#include "forms/kit/FieldRows.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Types.h"
#include "platform/ui/DataControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace korva::items::disposicao {

namespace {

// Names of the dynamic properties on a field widget that hold its caption, its look-up button and
// its description. Each value is stored and read as a QObject pointer, so a writer must wrap it
// with exactly that type or the read gives null.
const char *const kRotulo = "korvaRotulo";
const char *const kBotao = "korvaBotaoPesquisa";
const char *const kDescricao = "korvaDescricao";

// Captions by control, where one column shows under different captions.
const QHash<QString, QString> &porControle()
{
    // Keys are object names and are compared case-sensitively. This table is asked before the one
    // by column, so an entry here overrides the general caption for that one control.
    static const QHash<QString, QString> t{
        {QStringLiteral("DBEdit_Rubro"), QStringLiteral("Rubro")},
        {QStringLiteral("DBEdit_AliqIVA"), QStringLiteral("Alíquota")},
        {QStringLiteral("DBEdit_BaseIVA"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("DBEdit_ValorIVA"), QStringLiteral("Valor Imposto")},
        {QStringLiteral("DBEdit_BaseDif"), QStringLiteral("Base Cálculo Dif.")},
        {QStringLiteral("DBEdit_ObsAliquota"), QStringLiteral("Alíquota")},
        {QStringLiteral("DBEdit_ObsReducao"), QStringLiteral("Alíquota Redução")},
        {QStringLiteral("DBEdit_ObsBase"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("DBEdit_ObsValor"), QStringLiteral("Valor")},
        {QStringLiteral("DBEdit_PrevRetencaoAdicional"), QStringLiteral("Retenção Apurada (+)")},
        {QStringLiteral("DBEdit_PrevTotalAdicional"), QStringLiteral("TOTAL    =")},
    };
    return t;
}

// Captions by column (the item's columns and those of the distribution line).
const QHash<QString, QString> &porColuna()
{
    // Keys must be upper case, because legenda converts the column to upper case before the
    // search. The keys also decide what counts as a column name: adding a one-word key such as
    // ICMS makes any form caption with that exact text a candidate for replacement.
    static const QHash<QString, QString> t{
        // Header and values.
        {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material")},
        {QStringLiteral("NOME_MATERIAL"), QStringLiteral("Descrição")},
        {QStringLiteral("DETALHES"), QStringLiteral("Detalhes")},
        {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado")},
        {QStringLiteral("NOME_ALMOXARIFADO"), QStringLiteral("Nome Almoxarifado")},
        {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Unidade Compra")},
        {QStringLiteral("UNIDADE_ENTRADA"), QStringLiteral("Unidade Estoque")},
        {QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("Quantidade Caixas / Peças")},
        {QStringLiteral("QUANTIDADE_CONVERSAO"), QStringLiteral("Quantidade Compra")},
        {QStringLiteral("QUANTIDADE_UND"), QStringLiteral("Quantidade Estoque")},
        {QStringLiteral("VALOR_UNITARIO_ITEM"), QStringLiteral("Valor Unitário")},
        {QStringLiteral("PERCENTUAL_DESCONTO_ITEM"), QStringLiteral("Desconto %")},
        {QStringLiteral("VALOR_DESCONTO_ITEM"), QStringLiteral("Valor Desconto")},
        {QStringLiteral("VALOR_MERCADORIA"), QStringLiteral("Valor Total")},
        {QStringLiteral("VALOR_IPI"), QStringLiteral("Valor IPI")},
        {QStringLiteral("VALOR_FRETE"), QStringLiteral("Frete")},
        {QStringLiteral("DESPESAS_ACESSORIAS"), QStringLiteral("Despesas Acessórias")},
        {QStringLiteral("DESCONTO_NOTA"), QStringLiteral("Desconto Nota")},
        {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Custo Médio Unitário")},
        {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CFOP")},
        {QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), QStringLiteral("Natureza")},
        {QStringLiteral("CODIGO_NCM"), QStringLiteral("NCM")},
        // ICMS.
        {QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("Sit. Tributária ICMS")},
        {QStringLiteral("ICMS"), QStringLiteral("Alíquota %")},
        {QStringLiteral("REDUCAO_ICMS"), QStringLiteral("Aliquota Redução %")},
        {QStringLiteral("BASE_CALCULO_ICMS"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("VALOR_ICMS_NFE"), QStringLiteral("Valor Imposto")},
        {QStringLiteral("ICMS_DIFERIDO"), QStringLiteral("ICMS Diferido %")},
        {QStringLiteral("VALOR_ICMS_DESTACADO_NFE"), QStringLiteral("ICMS Destacado Nota")},
        {QStringLiteral("ALIQUOTA_DESONERACAO"), QStringLiteral("Alíq. Desoneração")},
        {QStringLiteral("VALOR_DESONERACAO"), QStringLiteral("Valor Desoneração")},
        {QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"), QStringLiteral("Alíquota Origem")},
        {QStringLiteral("ALIQUOTA_ICMS_INTERNO"), QStringLiteral("Aliq. ICMS Interno")},
        {QStringLiteral("DIFERENCIAL_ALIQUOTA"), QStringLiteral("Diferencial Aliquota")},
        {QStringLiteral("BASE_DIFERENCIAL_ALIQUOTA"), QStringLiteral("Base Cálculo Dif.")},
        {QStringLiteral("VALOR_DIFERENCIAL_ALIQUOTA"), QStringLiteral("Valor Dif. Alíquota")},
        {QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA"), QStringLiteral("CST Nota")},
        {QStringLiteral("IMPRIME_OBS_ALIQUOTA_ICMS"), QStringLiteral("Alíquota")},
        {QStringLiteral("IMPRIME_OBS_ALIQUOTA_REDUCAO"), QStringLiteral("Alíquota Redução")},
        {QStringLiteral("IMPRIME_OBS_BASE_CALCULO_ICMS"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("IMPRIME_OBS_VALOR_ICMS"), QStringLiteral("Valor")},
        // ICMS ST.
        {QStringLiteral("BASE_CALCULO_ICMS_ST"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("ALIQUOTA_ICMS_ST"), QStringLiteral("Alíquota %")},
        {QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"), QStringLiteral("Alíquota Redução %")},
        {QStringLiteral("VALOR_ICMS_ST"), QStringLiteral("Valor")},
        {QStringLiteral("FORMATO_ICMS_ST_RETIDO"), QStringLiteral("Formato")},
        {QStringLiteral("BASE_CALCULO_ICMS_ST_RETIDO"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("ALIQUOTA_ICMS_ST_RETIDO"), QStringLiteral("Alíquota %")},
        {QStringLiteral("ALIQUOTA_RED_ICMS_ST_RETIDO"), QStringLiteral("Alíquota Redução %")},
        {QStringLiteral("VALOR_ICMS_ST_RETIDO"), QStringLiteral("Valor")},
        // IPI, PIS/COFINS, ISS, IVA.
        {QStringLiteral("IPI"), QStringLiteral("Alíquota %")},
        {QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("Sit. Tributária")},
        {QStringLiteral("BASE_CALCULO_IPI"), QStringLiteral("Base Cálculo")},
        {QStringLiteral("VALOR_IPI_NFE"), QStringLiteral("Valor Imposto")},
        {QStringLiteral("CODIGO_BASE_CREDITO"), QStringLiteral("Base de Crédito")},
        {QStringLiteral("CODIGO_TIPO_CREDITO"), QStringLiteral("Tipo de Crédito")},
        {QStringLiteral("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("Situação Tributária")},
        {QStringLiteral("BASE_CALCULO_PIS"), QStringLiteral("Base Cálculo Pis")},
        {QStringLiteral("BASE_CALCULO_COFINS"), QStringLiteral("Base Cálculo COFINS")},
        {QStringLiteral("ALIQUOTA_PERCENTUAL_PIS"), QStringLiteral("Alíquota PIS")},
        {QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS"), QStringLiteral("Alíquota COFINS")},
        {QStringLiteral("CREDITO_PRESUMIDO_PIS_COFINS"), QStringLiteral("Crédito Presumido")},
        {QStringLiteral("VALOR_PIS_NFE"), QStringLiteral("Valor PIS")},
        {QStringLiteral("VALOR_COFINS_NFE"), QStringLiteral("Valor COFINS")},
        {QStringLiteral("BASE_CALCULO_ISS"), QStringLiteral("Base de Cálculo")},
        {QStringLiteral("ALIQUOTA_ISS"), QStringLiteral("Alíquota ISS")},
        {QStringLiteral("VALOR_ISS"), QStringLiteral("Valor ISS")},
        {QStringLiteral("IVA_INCISO"), QStringLiteral("Inciso")},
        {QStringLiteral("IVA_CAIXA"), QStringLiteral("Casilla")},
        // Monophasic.
        {QStringLiteral("QBCMONORETEN"), QStringLiteral("Base Cálculo Retenção")},
        {QStringLiteral("ADREMICMSRETEN"), QStringLiteral("Valor ad rem Retenção")},
        {QStringLiteral("VICMSMONORETEN"), QStringLiteral("Valor ICMS Retenção")},
        {QStringLiteral("PERCENTUAL_DESTINO"), QStringLiteral("Percentual Destino")},
        {QStringLiteral("MOTREDADREM"), QStringLiteral("Motivo Redução ad rem")},
        {QStringLiteral("QBCMONORET"), QStringLiteral("Base Cálculo Retido Ant.")},
        {QStringLiteral("ADREMICMSRET"), QStringLiteral("Valor ad rem Retido Ant.")},
        {QStringLiteral("VICMSMONORET"), QStringLiteral("Valor ICMS Retido Ant.")},
        // DIFAL split.
        {QStringLiteral("DIFAL_BASE_ICMS_DESTINO"), QStringLiteral("Base Calc. UF Término")},
        {QStringLiteral("DIFAL_ALIQUOTA_ICMS_DESTINO"), QStringLiteral("Alíquota UF Término")},
        {QStringLiteral("DIFAL_PERCENTUAL_PARTILHA"), QStringLiteral("Percentual Partilha")},
        {QStringLiteral("DIFAL_ALIQUOTA_REDUCAO_DESTINO"), QStringLiteral("Alíq. Redução UF Término")},
        {QStringLiteral("DIFAL_ALIQUOTA_INTERESTADUAL"), QStringLiteral("Alíquota InterEstadual")},
        {QStringLiteral("DIFAL_VALOR_ICMS_INICIO"), QStringLiteral("Valor ICMS Início")},
        {QStringLiteral("DIFAL_VALOR_ICMS_DESTINO"), QStringLiteral("Valor ICMS Término")},
        {QStringLiteral("DIFAL_PERCENTUAL_POBREZA"), QStringLiteral("% Combate Pobreza")},
        {QStringLiteral("DIFAL_VALOR_COMBATE_POBREZA"), QStringLiteral("Valor Combate Pobreza")},
        // Social-security retention.
        {QStringLiteral("CODIGO_TIPO_IMPOSTO"), QStringLiteral("Tipo Imposto")},
        {QStringLiteral("CODIGO_TIPO_SERVICO"), QStringLiteral("Tipo Serviço")},
        {QStringLiteral("PREV_BASE_CALCULO"), QStringLiteral("Base Retenção")},
        {QStringLiteral("PREV_ALIQUOTA"), QStringLiteral("Alíquota %")},
        {QStringLiteral("PREV_RETENCAO_PRINCIPAL"), QStringLiteral("Retenção Apurada (+)")},
        {QStringLiteral("PREV_RETENCAO_SUBCONTRATADO"), QStringLiteral("Ret. Subcontratados (-)")},
        {QStringLiteral("PREV_VALOR_PROCESSO_PRINCIPAL"), QStringLiteral("Não Retidos por Processos (-)")},
        {QStringLiteral("PREV_TOTAL_PRINCIPAL"), QStringLiteral("TOTAL   = ")},
        {QStringLiteral("PREV_BASE_15_ANOS"), QStringLiteral("15 anos")},
        {QStringLiteral("PREV_BASE_20_ANOS"), QStringLiteral("20 anos")},
        {QStringLiteral("PREV_BASE_25_ANOS"), QStringLiteral("25 anos")},
        {QStringLiteral("PREV_ALIQUOTA_15_ANOS"), QStringLiteral("Alíquota 15 anos %")},
        {QStringLiteral("PREV_ALIQUOTA_20_ANOS"), QStringLiteral("Alíquota 20 anos %")},
        {QStringLiteral("PREV_ALIQUOTA_25_ANOS"), QStringLiteral("Alíquota 25 anos %")},
        {QStringLiteral("PREV_RETENCAO_ADICIONAL"), QStringLiteral("Retenção Apurada (+)")},
        {QStringLiteral("PREV_VALOR_PROCESSO_ADICIONAL"), QStringLiteral("Não Retido por Processo (-)")},
        {QStringLiteral("PREV_TOTAL_ADICIONAL"), QStringLiteral("TOTAL    =")},
        {QStringLiteral("PREV_TOTAL_GERAL"), QStringLiteral("Total Retenção")},
        // Assets and CIAP.
        {QStringLiteral("CODIGO_BEM_INICIAL"), QStringLiteral("Código Bem Inicial")},
        {QStringLiteral("CODIGO_BEM"), QStringLiteral("Bem")},
        {QStringLiteral("DESCRICAO_BEM"), QStringLiteral("Descrição")},
        {QStringLiteral("ID_CATEGORIA_BEM"), QStringLiteral("Categoria")},
        {QStringLiteral("CODIGO_MARCA_BEM"), QStringLiteral("Marca")},
        {QStringLiteral("CODIGO_MODELO_BEM"), QStringLiteral("Modelo")},
        {QStringLiteral("TAXA_DEPRECIACAO_BEM"), QStringLiteral("Taxa Depreciação % a.a.")},
        {QStringLiteral("VIDA_UTIL_BEM"), QStringLiteral("Vida Útil (anos)")},
        {QStringLiteral("VALOR_BASE_DEPRECIACAO_BEM"), QStringLiteral("Base Depreciação")},
        {QStringLiteral("VALOR_DEPRECIACAO_ACUMULADA"), QStringLiteral("Acumulada")},
        {QStringLiteral("CODIGO_OBJETO_CUSTO_BEM"), QStringLiteral("Objeto Custo")},
        {QStringLiteral("ID_LOCAL_BEM"), QStringLiteral("Local")},
        {QStringLiteral("RESPONSAVEL_BEM"), QStringLiteral("Responsável")},
        {QStringLiteral("OBSERVACAO_LOCAL_BEM"), QStringLiteral("Observação")},
        {QStringLiteral("CODIGO_AGREGADO"), QStringLiteral("Bem Agregado")},
        {QStringLiteral("VALOR_BASE_CIAP_BEM"), QStringLiteral("Valor ICMS Unitário")},
        {QStringLiteral("VALOR_ORIGINAL_CIAP_BEM"), QStringLiteral("Valor Original CIAP")},
        // Import.
        {QStringLiteral("NUMERO_DI"), QStringLiteral("Número DI")},
        {QStringLiteral("NUMERO_ACDRAW"), QStringLiteral("Ato Concessório Drawback")},
        {QStringLiteral("DATA_REGISTRO_DI"), QStringLiteral("Data Registro DI")},
        {QStringLiteral("UF_DESEMBARACO"), QStringLiteral("UF Desembaraço")},
        {QStringLiteral("LOCAL_DESEMBARACO"), QStringLiteral("Local Desembaraço")},
        {QStringLiteral("DATA_DESEMBARACO"), QStringLiteral("Data Desembaraço")},
        {QStringLiteral("BASE_CALCULO_IMPORTACAO"), QStringLiteral("Base Cálculo Imposto")},
        {QStringLiteral("DESPESAS_ADUANEIRAS"), QStringLiteral("Despesas Aduaneiras")},
        {QStringLiteral("VALOR_IMPOSTO_IMPORTACAO"), QStringLiteral("Valor Imposto Importação")},
        {QStringLiteral("IOF"), QStringLiteral("Valor IOF")},
        {QStringLiteral("IMPORT_VALOR_ADICIONAL_RENOV"), QStringLiteral("Valor Adicional Renovação M. Mercante")},
        {QStringLiteral("IMPORT_ID_ENTIDADE_INTER"), QStringLiteral("Intermediador")},
        // Distribution line and addition.
        {QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Conta Contábil")},
        {QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Descrição Conta")},
        {QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo")},
        {QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Descrição Objeto")},
        {QStringLiteral("VALOR"), QStringLiteral("Valor")},
        {QStringLiteral("QUANTIDADE_COMBUSTIVEL"), QStringLiteral("Quantidade")},
        {QStringLiteral("KM_ATUAL"), QStringLiteral("KM Atual")},
        {QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL"), QStringLiteral("Ordem Serviço")},
        {QStringLiteral("NUM_OS_FROTAS"), QStringLiteral("Ordem Serviço")},
        {QStringLiteral("QUANTIDADE_OS_MANUTENCAO"), QStringLiteral("Quantidade")},
        {QStringLiteral("NUMERO_ADICAO"), QStringLiteral("Número Adição")},
        {QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Código Fabricante")},
        {QStringLiteral("DESCONTO"), QStringLiteral("Desconto")},
    };
    return t;
}

// A caption typed as a column name (upper case, digits and underscores).
bool pareceColuna(const QString &texto)
{
    // Built once, since the test runs for every captioned row.
    static const QRegularExpression coluna(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    // An upper-case word alone is not enough, because real captions may be acronyms. "VALOR_FRETE"
    // passes by its underscore and "IPI" passes as a known key, while "NCM" has neither (only
    // CODIGO_NCM is a key) and stays as typed.
    return coluna.match(texto).hasMatch() && (texto.contains(QLatin1Char('_')) || porColuna().contains(texto));
}

// The caption follows its field when the field is shown or hidden by the code.
class SegueVisibilidade : public QObject
{
public:
    // The filter is a child of the field, so it is destroyed with it and needs no other owner.
    SegueVisibilidade(QWidget *campo, QWidget *rotulo) : QObject(campo), m_rotulo(rotulo) { campo->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The ToParent events report the field's own show and hide calls, even while an ancestor
        // is hidden. A plain Show event would not arrive for a field inside a hidden row, and that
        // row could then never come back; switching tabs, in turn, does not disturb the caption.
        if (m_rotulo && e->type() == QEvent::ShowToParent)
            m_rotulo->show();
        else if (m_rotulo && e->type() == QEvent::HideToParent)
            m_rotulo->hide();
        // The event is only observed; returning true would keep it from the field.
        return false;
    }

private:
    // Guarded because the caption can be deleted before the field, as happens when a description
    // loses its own row or an empty caption is dropped.
    QPointer<QWidget> m_rotulo;
};

// The column a control is bound to: asked directly of a data edit, read from a "DataField"
// property on other widgets, and empty when there is neither.
QString colunaDe(const QWidget *w)
{
    if (auto *e = qobject_cast<const ui::DBEdit *>(w))
        return e->DataField();
    const QVariant v = w->property("DataField");
    return v.isValid() ? v.toString() : QString();
}

// The look-up button of a field, or null. A data edit's own button wins; the property is the
// fallback, also for a data edit that has no button.
QAbstractButton *botaoDe(QWidget *w)
{
    if (auto *e = qobject_cast<ui::DBEdit *>(w))
        if (QAbstractButton *b = e->LookupButton())
            return b;
    return qobject_cast<QAbstractButton *>(w->property(kBotao).value<QObject *>());
}

// One row taken out of the form. The pointers do not own their widgets, which stay children of the
// form's widget; a row that is kept always has a field.
struct Linha
{
    QWidget *rotulo = nullptr; // null: the row spans the form
    QWidget *campo = nullptr;
};

// The field with its look-up button beside it, and the description the field names, when it has one.
QWidget *comBotao(QWidget *dono, QWidget *campo)
{
    QAbstractButton *b = botaoDe(campo);
    auto *descricao = qobject_cast<QWidget *>(campo->property(kDescricao).value<QObject *>());
    // A button or description that lives in another container is left where it is, since moving it
    // would pull it out of a layout that still arranges it.
    if (b && b->parentWidget() != campo->parentWidget())
        b = nullptr;
    if (descricao && descricao->parentWidget() != campo->parentWidget())
        descricao = nullptr;
    // Nothing to join: the caller gets the same widget back and can put it into the row just as it
    // would the wrapper.
    if (!b && !descricao)
        return campo;
    auto *linha = new QWidget(dono);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // Read before the button moves, because changing a widget's parent can change its visibility.
    // isHidden tells whether it was hidden explicitly; isVisible would be false for everything
    // while the window is not yet on screen.
    const bool botaoOculto = b && b->isHidden();
    campo->setParent(linha);
    // The stretch factors give the field one share of the spare width and the description two; the
    // button keeps its own size.
    h->addWidget(campo, 1);
    if (b) {
        b->setParent(linha);
        h->addWidget(b);
    }
    auto *tb = qobject_cast<QToolButton *>(b);
    if (!b) {
    } else if (tb && qobject_cast<ui::DBEdit *>(campo)) {
        // The kit's square search button; F3 in the data edit presses it.
        forms::setLookupButton(campo, tb);
    } else {
        // An unbound edit already presses its button on F3 (cores::EditSemCampo).
        if (b->text().isEmpty())
            b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Pesquisar (F3)"));
        b->setFixedWidth(26);
        // Without focus the button stays out of the tab order that focaveis collects, so Tab goes
        // from one field to the next.
        b->setFocusPolicy(Qt::NoFocus);
    }
    if (descricao) {
        const bool oculta = descricao->isHidden();
        descricao->setParent(linha);
        h->addSpacing(4);
        h->addWidget(descricao, 2);
        descricao->setVisible(!oculta);
    }
    // Shown unconditionally after the move, which also shows the caption through its filter. The
    // caller must have noted beforehand whether the field was hidden and must hide it again.
    campo->show();
    if (b)
        b->setVisible(!botaoOculto);
    // From here on the whole row follows the field, so code that hides only the field also hides
    // the button and the description beside it.
    new SegueVisibilidade(campo, linha);
    return linha;
}

// Empties the form `f` of `dono` and lays its rows out again in their original order. Captioned
// fields gather in `trecho` until something that spans the form, or a row of buttons, forces them
// out as a grid. `linhasPorColuna` and `colunasMaximas` must both be at least 1: the first is a
// divisor and the second the upper bound of a clamp that starts at 1.
void arrumaFormulario(QWidget *dono, QFormLayout *f, int linhasPorColuna, int colunasMaximas)
{
    std::vector<Linha> linhas;
    // Taking row 0 until none is left hands both layout items over to this loop without deleting
    // the widgets in them.
    while (f->rowCount() > 0) {
        const QFormLayout::TakeRowResult r = f->takeRow(0);
        Linha l;
        QLayoutItem *rotulo = r.labelItem;
        QLayoutItem *campo = r.fieldItem;
        if (rotulo && rotulo->widget())
            l.rotulo = rotulo->widget();
        if (campo && campo->widget())
            l.campo = campo->widget();
        else if (campo && campo->layout()) {
            // A row given as a layout: it gets a widget of its own.
            auto *w = new QWidget(dono);
            QLayout *lay = campo->layout();
            // Detached first, because a layout that still has a parent cannot be set on another
            // widget. Setting it also moves the widgets it arranges into `w`.
            lay->setParent(nullptr);
            w->setLayout(lay);
            l.campo = w;
            // For a nested layout the item and the layout are the same object, which now belongs
            // to `w`; deleting it below would destroy the row's content.
            campo = nullptr;
        }
        // Deletes only the layout items; the widgets they pointed to live on.
        delete rotulo;
        delete campo;
        // A row with nothing but a caption keeps it as its content, so the text is placed like an
        // uncaptioned field.
        if (!l.campo && l.rotulo) {
            l.campo = l.rotulo;
            l.rotulo = nullptr;
        }
        // A field moved beside another one (a release box beside its value) is laid out with that one.
        if (!l.campo || l.campo->parentWidget() != dono) {
            // The caption of a field that has gone elsewhere would otherwise float, unplaced, over
            // the new layout.
            if (l.rotulo && l.rotulo->parentWidget() == dono)
                l.rotulo->hide();
            continue;
        }
        // An empty caption the form made: the field stands alone.
        if (auto *lb = qobject_cast<QLabel *>(l.rotulo); lb && lb->text().isEmpty() && lb->objectName().isEmpty()) {
            lb->deleteLater();
            l.rotulo = nullptr;
            // Remembers that the row once had a caption cell, so that the field later takes a grid
            // cell instead of spanning the form.
            l.campo->setProperty("korvaSemRotulo", true);
        }
        linhas.push_back(l);
    }
    // A widget accepts only one layout, so the emptied form must be gone before the vertical one
    // is installed.
    delete f;

    auto *v = new QVBoxLayout(dono);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    std::vector<Linha> trecho;
    // Writes the gathered fields as one grid below what is already placed, then starts a new run.
    // Calling it with nothing gathered adds nothing.
    const auto despeja = [&] {
        if (trecho.empty())
            return;
        const int n = int(trecho.size());
        // Rounds up the number of columns needed, then limits it; the limit wins over the wished
        // height. With 8 rows per column and at most 2 columns, 9 fields need 2 columns, while 20
        // fields would need 3 but get 2.
        const int colunas = std::clamp((n + linhasPorColuna - 1) / linhasPorColuna, 1, colunasMaximas);
        // Spreads the fields evenly over those columns, rounding up: 9 fields in 2 columns give 5
        // and 4 rather than 8 and 1, and 20 give 10 and 10.
        const int porColunaN = (n + colunas - 1) / colunas;
        auto *g = new QGridLayout;
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(3);
        for (int i = 0; i < n; ++i) {
            // Fills downwards, then to the right. With 5 rows per column, field 5 (counting from
            // 0) lands in column 1, row 0, that is, grid column 2 for its caption and 3 for
            // itself. The tab order relies on this insertion order to run down each column.
            const int c = i / porColunaN;
            const int r = i % porColunaN;
            if (trecho[i].rotulo)
                g->addWidget(trecho[i].rotulo, r, 2 * c, Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(trecho[i].campo, r, 2 * c + 1, trecho[i].rotulo ? 1 : 1, 1);
            g->setColumnStretch(2 * c + 1, 1);
        }
        v->addLayout(g);
        trecho.clear();
    };
    QHBoxLayout *botoes = nullptr;
    for (const Linha &l : linhas) {
        // Push buttons in a row of their own, side by side (the buttons beside a grid).
        auto *botao = qobject_cast<QPushButton *>(l.campo);
        if (botao && !l.rotulo && !botao->isCheckable()) {
            if (!botoes) {
                // Fields gathered so far must be placed before the button row, or they would end
                // up below buttons they preceded in the form.
                despeja();
                botoes = new QHBoxLayout;
                v->addLayout(botoes);
            }
            botoes->addWidget(botao);
            continue;
        }
        // Any other row ends the run of buttons; the stretch keeps them together at the left. A
        // later button then opens a new row.
        if (botoes) {
            botoes->addStretch(1);
            botoes = nullptr;
        }
        // Groups, grids and panels span the form; a check box or a button without a caption takes a cell.
        const bool abrange = !l.rotulo && !l.campo->property("korvaSemRotulo").toBool() && !qobject_cast<QAbstractButton *>(l.campo);
        if (abrange) {
            despeja();
            v->addWidget(l.campo);
        } else
            trecho.push_back(l);
    }
    if (botoes)
        botoes->addStretch(1);
    // Places the last run of fields. Either this or the open button row has something to finish,
    // never both, since opening one closes the other.
    despeja();
    // Takes up the spare height, so the rows stay together at the top of a tall page.
    v->addStretch(1);
}

// The controls that take the focus, in the order the layouts show them.
void focaveis(QWidget *w, QList<QWidget *> &out);

// Visits items in the order they were added, which for the grids built above is column by column.
// Spacers are neither widget nor layout and are passed over.
void focaveis(QLayout *l, QList<QWidget *> &out)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *it = l->itemAt(i);
        if (QWidget *w = it->widget())
            focaveis(w, out);
        else if (QLayout *sub = it->layout())
            focaveis(sub, out);
    }
}

void focaveis(QWidget *w, QList<QWidget *> &out)
{
    // Pages are walked by index, including those not showing, and the tab widget itself is not
    // added to the list.
    if (auto *abas = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < abas->count(); ++i)
            focaveis(abas->widget(i), out);
        return;
    }
    if (auto *rolagem = qobject_cast<QScrollArea *>(w)) {
        if (rolagem->widget())
            focaveis(rolagem->widget(), out);
        return;
    }
    // Hidden controls are included on purpose of order: they already have their place if they are
    // shown later. A widget without a layout is not searched further, so its children are not
    // listed.
    if ((w->focusPolicy() & Qt::TabFocus) && !out.contains(w))
        out << w;
    if (w->layout())
        focaveis(w->layout(), out);
}

} // namespace

// Chooses a display format from the beginning of a column name; an empty result means that no
// format applies. The order of the tests matters, because the first match wins: codes, numbers and
// flags leave before the amounts, and unit prices before the general VALOR prefix. VALOR_UNITARIO
// gives ",0.00##", VALOR_FRETE ",0.00" and QUANTIDADE_UND ",0.000".
QString formatoColuna(const QString &nome)
{
    const QString c = nome.toUpper();
    const auto comeca = [&c](std::initializer_list<const char *> prefixos) {
        for (const char *p : prefixos)
            if (c.startsWith(QLatin1String(p)))
                return true;
        return false;
    };
    if (comeca({"CODIGO_", "SEQUENCIAL_", "ID_", "NUMERO_", "TIPO", "SITUACAO", "CREDITA_", "LIBERA", "IMPRIME_OBS_LIVROS", "MODALIDADE", "MOTREDADREM",
                "NCM", "UTILIZACAO", "CALCULAR_", "GERAR_", "PREV_POSSUI", "NAO_CONSIDERA", "DESTACA_", "POSSUI_", "DEDUZ_", "TRIBUTACAO_", "APLICACAO",
                "VIDA_UTIL", "KM_", "NUM_OS", "IMPORT_TIPO", "TPVIA", "FORMATO", "IVA_"}))
        return {};
    if (c == QLatin1String("VALOR_UNITARIO_ITEM") || c == QLatin1String("VALOR_UNITARIO") || c.startsWith(QLatin1String("ADREM")) ||
        c == QLatin1String("VALOR_UNITARIO_PAUTA"))
        return QStringLiteral(",0.00##");
    if (comeca({"QUANTIDADE", "QBCMONO"}))
        return QStringLiteral(",0.000");
    if (comeca({"VALOR", "BASE_", "DESPESAS", "DESCONTO", "FRETE", "TOTAL_", "IOF", "PREV_BASE", "PREV_RETENCAO", "PREV_TOTAL", "PREV_VALOR",
                "DIFAL_BASE", "DIFAL_VALOR", "VICMS", "IMPORT_VALOR",
                "IMPRIME_OBS_BASE", "IMPRIME_OBS_VALOR"}))
        return QStringLiteral(",0.00");
    if (comeca({"ALIQUOTA", "ICMS", "IPI", "REDUCAO", "PERCENTUAL", "TAXA_", "DIFERENCIAL_ALIQUOTA", "DIFAL_ALIQUOTA", "DIFAL_PERCENTUAL", "PREV_ALIQUOTA",
                "CREDITO_PRESUMIDO", "IMPRIME_OBS_ALIQUOTA"}))
        return QStringLiteral(",0.00");
    // Names that no prefix covers end here, such as IMPRIME_OBS_CST_ICMS_NOTA, whose IMPRIME_OBS_
    // relatives for bases, values and rates do have a format.
    return {};
}

void formataCamposItem(dataset::DataSet &itens)
{
    for (int i = 0; i < itens.FieldCount(); ++i) {
        dataset::Field &f = itens.Fields(i);
        // Only numeric fields without a format are touched, so a format set earlier is kept and a
        // repeated call changes nothing.
        if (!dataset::isNumericType(f.DataType()) || !f.DisplayFormat().isEmpty())
            continue;
        const QString formato = formatoColuna(f.FieldName());
        if (!formato.isEmpty())
            f.SetDisplayFormat(formato);
    }
}

void ordemTabulacao(QWidget *raiz)
{
    QList<QWidget *> ordem;
    focaveis(raiz, ordem);
    // Links each control to the one before it, forming a single chain; with fewer than two
    // controls there is nothing to link.
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

// The caption for a control or, failing that, for its column. The result is empty when neither
// table knows it, which callers take as "keep the present text".
QString legenda(const QString &objeto, const QString &coluna)
{
    if (const auto it = porControle().constFind(objeto); it != porControle().constEnd())
        return *it;
    return porColuna().value(coluna.toUpper());
}

// Only records the pairing; arruma does the move. It must be called before that, and both widgets
// must have the same parent by then, or the description stays where it is.
void descricaoAoLado(QWidget *campo, QWidget *descricao)
{
    campo->setProperty(kDescricao, QVariant::fromValue<QObject *>(descricao));
}

QWidget *rotuloDe(const QWidget *campo)
{
    return campo ? qobject_cast<QWidget *>(campo->property(kRotulo).value<QObject *>()) : nullptr;
}

// Works on forms that are a widget's own layout; a form nested as a row inside another layout is
// carried along as it is. A second call over the same widgets finds no form layout left and does
// nothing to them.
void arruma(QWidget *raiz, int linhasPorColuna, int colunasMaximas)
{
    QList<QWidget *> donos = raiz->findChildren<QWidget *>();
    // The search returns only descendants, so the root is added by hand.
    donos.prepend(raiz);
    // The forms are listed before any is changed, because the work below creates widgets and
    // deletes layouts.
    std::vector<std::pair<QWidget *, QFormLayout *>> formularios;
    for (QWidget *w : donos)
        if (auto *f = qobject_cast<QFormLayout *>(w->layout()))
            formularios.emplace_back(w, f);
    for (auto &[dono, f] : formularios) {
        // Captions first, while the rows still pair them with their fields.
        for (int r = 0; r < f->rowCount(); ++r) {
            QLayoutItem *li = f->itemAt(r, QFormLayout::LabelRole);
            QLayoutItem *fi = f->itemAt(r, QFormLayout::FieldRole);
            if (!fi || !fi->widget())
                continue;
            QWidget *campo = fi->widget();
            auto *rotulo = li ? qobject_cast<QLabel *>(li->widget()) : nullptr;
            if (!rotulo)
                continue;
            const QString texto = rotulo->text();
            if (pareceColuna(texto)) {
                QString l = legenda(campo->objectName(), texto);
                // When the typed name has no caption of its own, the column the control is really
                // bound to is tried; if that fails too, the typed text stays.
                if (l.isEmpty())
                    l = legenda(campo->objectName(), colunaDe(campo));
                if (!l.isEmpty())
                    rotulo->setText(l);
            }
            rotulo->setBuddy(campo);
            campo->setProperty(kRotulo, QVariant::fromValue<QObject *>(rotulo));
            new SegueVisibilidade(campo, rotulo);
            // The filter reacts only to later changes, so a field that is already hidden needs its
            // caption hidden here.
            if (campo->isHidden())
                rotulo->hide();
        }
        // Look-up buttons beside their edits.
        for (int r = 0; r < f->rowCount(); ++r) {
            QLayoutItem *fi = f->itemAt(r, QFormLayout::FieldRole);
            if (!fi || !fi->widget() || (!botaoDe(fi->widget()) && !fi->widget()->property(kDescricao).isValid()))
                continue;
            QWidget *campo = fi->widget();
            // A description that had a row of its own in the same form leaves it, caption and all.
            if (auto *d = qobject_cast<QWidget *>(campo->property(kDescricao).value<QObject *>()); d && d->parentWidget() == campo->parentWidget()) {
                int linhaDescricao = -1;
                QFormLayout::ItemRole papel{};
                f->getWidgetPosition(d, &linhaDescricao, &papel);
                // The position stays -1 when the description is not in this form; it then has no
                // row to give up.
                if (linhaDescricao >= 0 && linhaDescricao != r) {
                    const QFormLayout::TakeRowResult t = f->takeRow(linhaDescricao);
                    if (t.labelItem) {
                        delete t.labelItem->widget();
                        delete t.labelItem;
                    }
                    delete t.fieldItem; // the description itself stays, beside the field
                    // The caption was just deleted, so the reference to it must go too, or
                    // rotuloDe would return a dangling pointer for the description.
                    d->setProperty(kRotulo, QVariant());
                    // Removing a row above moves the field up by one. With the description in row
                    // 2 and the field in row 5, the field is now in row 4, and the index must
                    // follow so that the joined row goes back beside the right caption.
                    if (linhaDescricao < r)
                        --r;
                }
            }
            const bool oculto = campo->isHidden();
            // The cell must be empty before the joined row can take it; the caption keeps its
            // place in the same row.
            f->removeWidget(campo);
            QWidget *linha = comBotao(dono, campo);
            f->setWidget(r, QFormLayout::FieldRole, linha);
            // comBotao has shown the field again, so its earlier state is restored; hiding the
            // field also takes its caption with it through the filter.
            if (oculto) {
                campo->hide();
                linha->hide();
            }
        }
        arrumaFormulario(dono, f, linhasPorColuna, colunasMaximas);
    }
}

} // namespace korva::items::disposicao
