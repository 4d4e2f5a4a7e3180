/*
 * Builds the controls the older import windows share and runs the steps they have in common, from
 * reading the document to leaving the category. The builders store each control straight into the
 * window's own pointers, so they have to run before any code that uses those pointers.
 * leDocumentoMostrado then reads the document, mostraDocumentoLido shows the result, and
 * saiCategoriaLegada loads the category and proposes titles. The field handlers work on the
 * model's mapping table and stay idle while `montandoGrade` is set, so filling the grid does not
 * set off checks meant for typing.
 */
#include "xml_import/windows/JanelasImportacaoLegada.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoLegada.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/windows/BotoesImportacao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

namespace korva::xml_import {

using namespace korva;

namespace {

// One column of the titles or documents box; the texts are pointers, here to string literals, so
// nothing has to be freed.
struct ColunaCaixa
{
    const char *campo, *titulo;
    int largura;
};

// Field names are read as Latin-1 but captions as UTF-8, because captions carry accents ("Razão
// Social"). Button, number picture and footer are left for the caller to set before the column is
// added.
ui::GridColumn colunaCaixa(const ColunaCaixa &c)
{
    ui::GridColumn col;
    col.FieldName = QString::fromLatin1(c.campo);
    col.Title = QString::fromUtf8(c.titulo);
    col.Width = c.largura;
    return col;
}

} // namespace

// The members of `c` are references to the window's pointers, which is why they can be assigned
// through a const struct. Rows 0 to 2 are taken here, so a window adding its own rows to the
// returned grid starts at row 3.
QGridLayout *poeCabecalhoImportacao(QWidget *client, QHBoxLayout *topo, const CabecalhoImportacao &c)
{
    auto *dadosPainel = forms::control<QWidget>(client, "Panel_Dados", ui::ControlKind::TPanel);
    topo->addWidget(dadosPainel, 1);
    auto *dados = new QGridLayout(dadosPainel);
    auto rotulo = [&](const char *texto, int linha, int coluna) { dados->addWidget(new QLabel(QString::fromUtf8(texto), dadosPainel), linha, coluna); };
    rotulo("Nota Entrada", 0, 0);
    dados->addWidget(c.L_Documento = forms::control<QLabel>(dadosPainel, "L_Documento", ui::ControlKind::TLabel), 0, 1);
    rotulo("Remetente", 0, 2);
    dados->addWidget(c.L_Remetente = forms::control<QLabel>(dadosPainel, "L_Remetente", ui::ControlKind::TLabel), 0, 3);
    rotulo("Valor", 0, 4);
    dados->addWidget(c.L_Valor = forms::control<QLabel>(dadosPainel, "L_Valor", ui::ControlKind::TLabel), 0, 5);
    c.edt_Data = forms::control<QLineEdit>(dadosPainel, "edt_Data", ui::ControlKind::TEdit);
    c.edt_DataEmi = forms::control<QLineEdit>(dadosPainel, "edt_DataEmi", ui::ControlKind::TEdit);
    c.edt_CategoriaEntrada = forms::control<QLineEdit>(dadosPainel, "edt_CategoriaEntrada", ui::ControlKind::TEdit);
    for (QLineEdit *e : {c.edt_Data, c.edt_DataEmi, c.edt_CategoriaEntrada})
        e->setFixedWidth(90);
    c.edt_Data->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    c.edt_DataEmi->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    dados->addWidget(forms::captionFor(c.edt_Data, QStringLiteral("Data &Entrada")), 1, 0);
    dados->addWidget(c.edt_Data, 1, 1);
    dados->addWidget(forms::captionFor(c.edt_DataEmi, QStringLiteral("Data Emissão")), 1, 2);
    dados->addWidget(c.edt_DataEmi, 1, 3);
    dados->addWidget(forms::captionFor(c.edt_CategoriaEntrada, QStringLiteral("&Categoria de Entrada")), 2, 0);
    c.b_Pesquisa = forms::control<QToolButton>(dadosPainel, "b_Pesquisa", ui::ControlKind::TSpeedButton);
    c.lblCategoria = forms::control<QLabel>(dadosPainel, "lblCategoria", ui::ControlKind::TLabel);
    // The row spans columns 1 to 4, which leaves column 5 of this row free.
    dados->addLayout(forms::lookupRow(c.edt_CategoriaEntrada, c.b_Pesquisa, c.lblCategoria), 2, 1, 1, 4);
    c.btnPreview = forms::control<QPushButton>(dadosPainel, "btnPreview", ui::ControlKind::TButton, QStringLiteral("&DANFE"));
    dados->addWidget(c.btnPreview, 1, 5);
    // The empty column 6 absorbs the spare width; without it the extra space would spread between
    // the captions and the fixed 90 pixel edits.
    dados->setColumnStretch(6, 1);
    return dados;
}

// The layout only places the controls, whose parent is `client`. The memo spans rows 1 and 2 so
// that the two buttons stand one above the other beside it.
void poeOrdensCompraImportacao(QWidget *client, QHBoxLayout *topo, const OrdensCompraImportacao &o)
{
    auto *ordens = new QGridLayout;
    topo->addLayout(ordens);
    o.Label2 = forms::control<QLabel>(client, "Label2", ui::ControlKind::TLabel, QStringLiteral("Ordem Compra"));
    o.Memo_OrdemCompra = forms::control<QPlainTextEdit>(client, "Memo_OrdemCompra", ui::ControlKind::TMemo);
    o.Memo_OrdemCompra->setReadOnly(true);
    o.Memo_OrdemCompra->setFixedSize(160, 80);
    o.B_OrdemCompra = forms::control<QPushButton>(client, "B_OrdemCompra", ui::ControlKind::TButton, QStringLiteral("..."));
    o.B_LimpaOC = forms::control<QPushButton>(client, "B_LimpaOC", ui::ControlKind::TButton, QStringLiteral("Limpar"));
    ordens->addWidget(o.Label2, 0, 0, 1, 2);
    ordens->addWidget(o.Memo_OrdemCompra, 1, 0, 2, 1);
    ordens->addWidget(o.B_OrdemCompra, 1, 1);
    ordens->addWidget(o.B_LimpaOC, 2, 1);
}

// Each call makes a new data source and overwrites `fonte`, so call it once per grid and keep a
// separate pointer for each.
ui::DBGrid *gradeImportacao(QWidget *dono, QWidget *pai, const char *nome, dataset::DataSet &tabela, dataset::DataSource *&fonte)
{
    fonte = new dataset::DataSource(&tabela, dono);
    auto *g = forms::control<ui::DBGrid>(pai, nome, ui::ControlKind::TDBGrid);
    g->SetDataSource(fonte);
    return g;
}

QGroupBox *poeCaixaTitulos(QWidget *dono, QWidget *pai, dataset::DataSet &titulos, dataset::DataSource *&fonte, const CaixaTitulos &c)
{
    auto *grupo = forms::control<QGroupBox>(pai, "grpTitulos", ui::ControlKind::TGroupBox, QStringLiteral("Títulos a Pagar"));
    auto *layout = new QHBoxLayout(grupo);
    // `c.grade` is assigned inside this call and dereferenced below, so this has to come before
    // the columns. Stretch 1 gives the grid the spare width, while the button panel keeps its own.
    layout->addWidget(c.grade = gradeImportacao(dono, grupo, "cxGrid2DBTableView1", titulos, fonte), 1);
    c.pTituloPagar = forms::control<QWidget>(grupo, "pTituloPagar", ui::ControlKind::TPanel);
    auto *botoes = new QVBoxLayout(c.pTituloPagar);
    c.sbInserirTitulo = BotoesImportacao::botao(c.pTituloPagar, "sbInserirTitulo", QStringLiteral("Incluir"), QStringLiteral("Inclui Titulo"));
    c.sbExcluirTitulo = BotoesImportacao::botao(c.pTituloPagar, "sbExcluirTitulo", QStringLiteral("Excluir"), QStringLiteral("Exclui Titulo"));
    botoes->addWidget(c.sbInserirTitulo);
    botoes->addWidget(c.sbExcluirTitulo);
    botoes->addStretch();
    layout->addWidget(c.pTituloPagar);
    // The sequence and approval are not shown.
    ui::DBGrid &g = *c.grade;
    g.ClearColumns();
    for (const ColunaCaixa &d : {ColunaCaixa{"Fornecedor", "Fornecedor", 95}, ColunaCaixa{"RazaoSocial", "Razão Social", 220}, ColunaCaixa{"NumeroDuplicata", "Duplicata", 75},
                            ColunaCaixa{"DataVencimento", "Vencimento", 85}, ColunaCaixa{"Valor", "Valor", 95}}) {
        ui::GridColumn col = colunaCaixa(d);
        // Only the supplier has a button here; the name beside it is plain text.
        col.ButtonStyle = col.FieldName == QLatin1String("Fornecedor");
        if (col.FieldName == QLatin1String("Valor")) {
            col.DisplayFormat = QStringLiteral("###,###,###,##0.00");
            col.FooterKind = ui::GridColumn::Sum;
        }
        g.AddColumn(col);
    }
    return grupo;
}

QGroupBox *poeCaixaDocumentos(QWidget *dono, QWidget *pai, dataset::DataSet &documentos, dataset::DataSource *&fonte, ui::DBGrid *&grade)
{
    auto *grupo = forms::control<QGroupBox>(pai, "grpDocReferenciados", ui::ControlKind::TGroupBox, QStringLiteral("Documentos Referenciados"));
    (new QVBoxLayout(grupo))->addWidget(grade = gradeImportacao(dono, grupo, "cxGridDocReferenciados", documentos, fonte));
    // The whole grid is locked, so the columns below need no read-only mark of their own.
    grade->SetReadOnly(true);
    // The value keeps the document's own text.
    grade->ClearColumns();
    for (const ColunaCaixa &d : {ColunaCaixa{"Mod", "Modelo", 60}, ColunaCaixa{"Nota", "Nota", 75}, ColunaCaixa{"DataEmissao", "Data Emissão", 90}, ColunaCaixa{"especie", "Espécie", 60},
                            ColunaCaixa{"serie", "Série", 50}, ColunaCaixa{"chaveacesso", "Chave Acesso", 340}}) {
        ui::GridColumn col = colunaCaixa(d);
        // A document number is an identifier, so it is shown without separators or decimals: 12345
        // stays 12345.
        if (col.FieldName == QLatin1String("Nota"))
            col.DisplayFormat = QStringLiteral("0");
        grade->AddColumn(col);
    }
    return grupo;
}

// On success nothing is shown here; the window calls mostraDocumentoLido afterwards. On failure
// the model's fields hold what was read before the error, and the exception goes on to the caller,
// who must still treat the reading as failed.
void leDocumentoMostrado(ImportacaoLegada &modelo, QLabel *L_Documento, QLabel *L_Valor)
{
    try {
        modelo.carregaDocumentoXML();
    } catch (...) {
        L_Documento->setText(modelo.NumeroNota);
        // The total goes out as the document's raw text here, without the money format
        // mostraDocumentoLido applies.
        L_Valor->setText(modelo.ValorTotal);
        throw;
    }
}

void mostraDocumentoLido(const ImportacaoLegada &m, const DocumentoMostrado &tela)
{
    tela.sbInserirTitulo->setEnabled(m.titulosEditaveis);
    tela.sbExcluirTitulo->setEnabled(m.titulosEditaveis);
    tela.L_Remetente->setText(m.NomeParceiro);
    tela.L_Documento->setText(m.NumeroNota);
    // The document's total as the clerk reads money ("1.920,00").
    const std::optional<double> total = numeroXml(m.ValorTotal);
    tela.L_Valor->setText(total ? formats::FormatFloat(forms::FormatMoney, *total) : m.ValorTotal);
    // With a date from the document the edit is filled and locked. Without one its text is left as
    // it is, so a date already typed or set by the batch survives, and the edit is unlocked again
    // in case an earlier document locked it.
    if (m.DataEmissaoInformada()) {
        tela.edt_DataEmi->setText(m.DataEmissao);
        tela.edt_DataEmi->setEnabled(false);
    } else {
        tela.edt_DataEmi->setEnabled(true);
    }
}

// The handlers keep a plain pointer to the model, so the model has to stay at its address as long
// as they can fire. `categoria` is a function rather than a text because the category may change
// after this call.
void ligaEventosGradeLegada(ImportacaoLegada &m, std::function<QString()> categoria, std::function<void()> depoisMaterial)
{
    auto &t = m.RxMemoryData;
    auto campo = [&](const char *nome) -> dataset::Field & { return t.FieldByName(QString::fromLatin1(nome)); };
    ImportacaoLegada *modelo = &m;
    // Unlike the three tax checks below, this one does not wait for `Confere`; it asks for the
    // category at each validation.
    campo("CfopPara").OnValidate = [modelo, categoria = std::move(categoria)](dataset::Field &f) {
        if (!modelo->montandoGrade)
            validaCfopPara(*modelo, categoria(), f.Value().toString());
    };
    campo("IcmsPara").OnValidate = [modelo](dataset::Field &f) {
        if (modelo->Confere && !modelo->montandoGrade)
            validaIcmsParaLegada(f.Value().toString());
    };
    campo("IpiPara").OnValidate = [modelo](dataset::Field &f) {
        if (modelo->Confere && !modelo->montandoGrade)
            validaIpiParaLegada(f.Value().toString());
    };
    campo("CofinsPara").OnValidate = [modelo](dataset::Field &f) {
        if (modelo->Confere && !modelo->montandoGrade)
            validaCofinsParaLegada(f.Value().toString());
    };
    // Held by shared pointer so that the handler and the guard inside it work on one flag, even if
    // the handler is copied.
    auto atualizando = std::make_shared<bool>(false);
    campo("ProdutoPara").OnChange = [modelo, atualizando, depoisMaterial = std::move(depoisMaterial)](dataset::Field &f) {
        if (modelo->montandoGrade || *atualizando)
            return;
        // The changed row is treated first, even when the material was cleared; only a non-empty
        // code goes on to refresh the other rows.
        rxmDataProdutoChange(*modelo);
        if (!f.AsString().trimmed().isEmpty()) {
            *atualizando = true;
            // The flag is lowered on an exception too; otherwise one failed refresh would make
            // every later material change be ignored.
            const auto fim = qScopeGuard([atualizando] { *atualizando = false; });
            atualizaDadosMateriais(*modelo);
        }
        if (depoisMaterial)
            depoisMaterial();
    };
    // A cleared factor leaves the quantities as they were, since there is nothing to compute them
    // from.
    campo("FatorConversao").OnChange = [modelo](dataset::Field &f) {
        if (!modelo->montandoGrade && !f.IsNull())
            recalculaQuantidades(*modelo);
    };
    t.OnNewRecord = [modelo](dataset::DataSet &) { novaLinhaMapeamento(*modelo); };
    // This changes only how the rates are displayed, not the values stored.
    for (const char *c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        campo(c).SetDisplayFormat(QStringLiteral(",00.00"));
}

// The description is refreshed on every exit, the category is loaded and mapped only once, and a
// CT-e's titles are proposed each time. `old_Categoria` at 0 marks that no category has been
// loaded yet.
bool saiCategoriaLegada(ImportacaoLegada &m, const CategoriaMostrada &tela, const QString &prefixo, const std::function<void()> &mapeada)
{
    const QString texto = tela.edt_CategoriaEntrada->text().trimmed();
    bool ok = false;
    const qlonglong valor = texto.toLongLong(&ok);
    // For text that is no whole number, such as "12,5" or an empty edit, a null is bound; in SQL a
    // comparison with null matches no row, so the description is cleared.
    const db::ResultSet categoria =
        internal::conexao().query(QStringLiteral("SELECT DESCRICAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                  db::Params{{QStringLiteral("C"), ok ? QVariant(valor) : QVariant()}});
    tela.lblCategoria->setText(categoria.isEmpty() ? QString() : categoria.scalar().toString());
    // Zero, a negative number or other text stops here: only the description has changed, and the
    // loaded category and the titles stay as they were.
    if (!ok || valor <= 0)
        return false;
    if (m.old_Categoria == 0) {
        if (categoria.isEmpty()) {
            // The focus is moved before the refusal, because the refusal ends the exit.
            tela.edt_CategoriaEntrada->setFocus();
            recusaImportacao(prefixo + QStringLiteral("Categoria de entrada não cadastrada"), QStringLiteral(".:: Informação ::."), core::MB_ICONINFORMATION);
        }
        carregaCategoria(m, texto);
        // An entry date that does not fit the pattern gives an invalid QDate, which is passed on
        // as it is.
        buscaDeParaCategoria(m, {texto, QDate::fromString(tela.edt_Data->text().trimmed(), QStringLiteral("dd/MM/yyyy"))});
        m.SeqCategoriaEntrada = valor;
        // Set only after loading and mapping have gone through, so if either throws, the next exit
        // tries again instead of taking the category as loaded.
        m.old_Categoria = double(valor);
        if (mapeada)
            mapeada();
    }
    if (!m.ehNFe()) {
        // The titles proposed again for the category typed now; the grid keeps its first category.
        const QVariant primeira = m.SeqCategoriaEntrada;
        // The typed category stands in only while the titles are proposed. With 12 loaded first
        // and 15 typed now, the titles are made for 15 and the model goes back to 12; on the first
        // exit both are the same number.
        m.SeqCategoriaEntrada = valor;
        m.geraTitulosAutomaticos();
        m.SeqCategoriaEntrada = primeira;
        // Proposing the titles can change whether they may be edited, so the buttons are set again
        // after it.
        tela.sbInserirTitulo->setEnabled(m.titulosEditaveis);
        tela.sbExcluirTitulo->setEnabled(m.titulosEditaveis);
    }
    return true;
}

} // namespace korva::xml_import
