// Invoices of a company without NF-e printed on pre-printed forms: the selection check, the run over the
// category layouts (rendered from the stored template to PDF and read back), the marking and the
// cancellation of printed invoices.

#include "edoc_manager/core/NotaFormularioContinuo.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

const QByteArray kModelo = R"({"formato": "korva-relatorio", "pagina": {"margens": [5, 5, 5, 5]}, "bandas": [
  {"tipo": "titulo", "altura": 20, "elementos": [
    {"texto": "NOTA <<RBpp_NotaFiscal.NUMERO_DOCUMENTO>> SERIE <<RBpp_NotaFiscal.SERIE>>", "x": 0, "y": 0, "largura": 160, "altura": 8},
    {"texto": "DESTINATARIO <<RBpp_NotaFiscal.NOME_DEST>>", "x": 0, "y": 9, "largura": 160, "altura": 8}]},
  {"tipo": "detalhe", "dados": "RBpp_ItemNota", "altura": 6, "elementos": [
    {"campo": "DESCRICAO", "x": 0, "y": 0, "largura": 100, "altura": 5},
    {"campo": "VALOR_TOTAL", "formato": "#,##0.00", "alinhamento": "direita", "x": 110, "y": 0, "largura": 50, "altura": 5}]}]})";

class FormularioContinuo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(db.connection.get());
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (900, 'MERCADO CENTRAL', '11222333000181', 'MS')");
        exec("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES (1, 'NF FORMULARIO')");
        fiscal_services::gravaTemplateLayout(conn(), QStringLiteral("NF FORMULARIO"), kModelo);
        exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ID_LAYOUT_NOTA_FISCAL) VALUES (3, 'VENDA', 1)");
        exec("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (4, 'GADO EM PE')");
        const int notas[][3] = {{601, 1001, 3}, {602, 1002, 3}, {603, 1003, 4}};
        for (const auto &n : notas) {
            exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, SITUACAO, ID_ENTIDADE_DEST) "
                                "VALUES (%1, %2, '1', 'D', 900)")
                     .arg(n[0])
                     .arg(n[1]));
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, "
                                "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (%1, 1, %2, %1, %3)")
                     .arg(n[0])
                     .arg(n[1])
                     .arg(n[2]));
        }
        exec("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, QUANTIDADE, VALOR_UNITARIO) "
             "VALUES (1, 601, '10203', 'PICANHA RESFRIADA', 10, 52.5)");
        exec("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, QUANTIDADE, VALOR_UNITARIO) "
             "VALUES (2, 601, '10877', 'COSTELA', 4, 1250)");
        exec("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, QUANTIDADE, VALOR_UNITARIO) "
             "VALUES (3, 602, '10300', 'ALCATRA', 1, 80)");
    }
    void TearDown() override
    {
        database.reset();
        db = test::FreshDatabase();
    }

    void exec(const QString &sql) { db.connection->execute(sql); }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }
    db::Connection &conn() { return *db.connection; }
    QString situacao(int id)
    {
        return conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1").arg(id)).toString();
    }
    void selecao(std::initializer_list<int> ids)
    {
        exec("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        for (int id : ids)
            exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, %1)").arg(id));
    }

    // The print of one invoice as the window does it, on the custom form, kept as PDF per invoice.
    ImpressaoFormulario impressora(std::map<double, QByteArray> &pdfs, QStringList &confirmados, bool confirma = true)
    {
        ImpressaoFormulario i;
        i.prepararFormulario = [] {
            fiscal_services::SetCustomForm(NomeFormularioNota, LarguraFormularioNotaCm, AlturaFormularioNotaCm);
        };
        i.confirmarNumero = [&confirmados, confirma](const QString &numero) {
            confirmados << numero;
            return confirma;
        };
        i.imprimir = [this, &pdfs](const QString &layout, double id) {
            dataset::Query nota, itens;
            nota.SQL().SetText(SQLNotaFiscalImpressao());
            nota.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
            nota.Open();
            itens.SQL().SetText(SQLItemNotaImpressao());
            itens.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
            itens.Open();
            fiscal_services::ModeloRelatorio modelo =
                fiscal_services::ModeloRelatorio::ler(*fiscal_services::leTemplateLayout(conn(), layout));
            const auto formulario = fiscal_services::formularioAtual();
            modelo.definePagina(QSizeF(formulario->larguraMm, formulario->alturaMm));
            pdfs[id] = modelo.pdf({{QStringLiteral("RBpp_NotaFiscal"), &nota}, {QStringLiteral("RBpp_ItemNota"), &itens}});
        };
        return i;
    }

    test::FreshDatabase db;
    std::unique_ptr<db::Database> database;
};

TEST_F(FormularioContinuo, SelecaoParaImprimir)
{
    struct Caso
    {
        int quantidade;
        std::initializer_list<int> chaves;
        const char *situacao603;
        QString aviso;
    };
    const Caso casos[] = {
        {0, {}, "D", QStringLiteral("Atenção! Selecione uma nota para prosseguir! ")},
        {51, {601, 602}, "D", QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 Notas")},
        {50, {601, 602}, "D", QString()},
        {3, {601, 602, 603}, "D", QString()},
        {3, {601, 602, 603}, "A", QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!")},
        {1, {603}, "C", QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!")},
    };
    for (const Caso &c : casos) {
        exec(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '%1' WHERE ID_NOTA_FISCAL = 603").arg(QString::fromLatin1(c.situacao603)));
        selecao(c.chaves);
        EXPECT_EQ(validarSelecaoImpressao(conn(), c.quantidade), c.aviso) << c.quantidade << " " << c.situacao603;
    }
}

TEST_F(FormularioContinuo, ImpressaoMarcaAsNotasAteACategoriaSemLayout)
{
    fiscal_services::limpaFormularios();
    std::map<double, QByteArray> pdfs;
    QStringList confirmados;
    const std::vector<NotaImpressaoFormulario> notas = {{601, QStringLiteral("1001")}, {602, QStringLiteral("1002")}, {603, QStringLiteral("1003")}};

    // Without the number confirmed nothing is printed.
    ResultadoImpressaoFormulario r = imprimirNotaLayout(conn(), notas, impressora(pdfs, confirmados, false));
    EXPECT_FALSE(r.confirmada);
    EXPECT_TRUE(pdfs.empty());
    EXPECT_EQ(situacao(601), QStringLiteral("D"));

    r = imprimirNotaLayout(conn(), notas, impressora(pdfs, confirmados));
    EXPECT_EQ(confirmados, QStringList({QStringLiteral("1001"), QStringLiteral("1001")})); // the first form's number
    EXPECT_EQ(r.impressas, (std::vector<double>{601, 602}));
    EXPECT_EQ(r.erro, QStringLiteral("Layout não cadastrado na Categoria GADO EM PE! Por favor, verifique!"));
    EXPECT_EQ(situacao(601), QStringLiteral("A"));
    EXPECT_EQ(situacao(602), QStringLiteral("A"));
    EXPECT_EQ(situacao(603), QStringLiteral("D"));
    ASSERT_EQ(fiscal_services::formularioAtual()->nome, QStringLiteral("Custom"));

    ASSERT_EQ(pdfs.size(), 2u);
    ASSERT_TRUE(pdfs[601].startsWith("%PDF-"));
    QString falta;
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << "no " << falta.toStdString() << " to read the PDF back";
    const test::PdfExterno pdf(pdfs[601]);
    EXPECT_NEAR(pdf.tamanhoMm().width(), 180, 1);
    EXPECT_NEAR(pdf.tamanhoMm().height(), 180, 1);
    const QString texto = pdf.texto();
    EXPECT_TRUE(texto.contains(QStringLiteral("NOTA 1001 SERIE 1"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("DESTINATARIO MERCADO CENTRAL"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("PICANHA RESFRIADA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("525,00"))) << texto.toStdString();   // 10 x 52.50
    EXPECT_TRUE(texto.contains(QStringLiteral("5.000,00"))) << texto.toStdString(); // 4 x 1250
    EXPECT_FALSE(texto.contains(QStringLiteral("ALCATRA")));
    EXPECT_TRUE(test::PdfExterno(pdfs[602]).texto().contains(QStringLiteral("NOTA 1002")));
    fiscal_services::limpaFormularios();
}

// An incoming invoice (a return, a cattle purchase) takes the layout of its entry invoice's category: printed
// and marked when the category has one; the category's name in the error when it has none.
TEST_F(FormularioContinuo, NotaDeEntradaPeloLayoutDaCategoriaDeEntrada)
{
    fiscal_services::limpaFormularios();
    exec("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ID_LAYOUT_NOTA_FISCAL) VALUES (7, 'DEVOLUCAO', 1)");
    exec("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (8, 'COMPRA DE GADO')");
    const int entradas[][3] = {{611, 2001, 7}, {612, 2002, 8}};
    for (const auto &n : entradas) {
        exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, SITUACAO, ID_ENTIDADE_DEST, TIPO_DOCUMENTO) "
                            "VALUES (%1, %2, '1', 'D', 900, 0)")
                 .arg(n[0])
                 .arg(n[1]));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ID_NOTA_FISCAL, "
                            "SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (%1, 1, %2, %1, %3)")
                 .arg(n[0])
                 .arg(n[1])
                 .arg(n[2]));
    }
    std::map<double, QByteArray> pdfs;
    QStringList confirmados;
    const ResultadoImpressaoFormulario r =
        imprimirNotaLayout(conn(), {{611, QStringLiteral("2001")}, {612, QStringLiteral("2002")}}, impressora(pdfs, confirmados));
    EXPECT_EQ(r.impressas, std::vector<double>{611});
    EXPECT_EQ(r.erro, QStringLiteral("Layout não cadastrado na Categoria COMPRA DE GADO! Por favor, verifique!"));
    EXPECT_EQ(situacao(611), QStringLiteral("A"));
    EXPECT_EQ(situacao(612), QStringLiteral("D"));
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_TRUE(pdfs[611].startsWith("%PDF-"));
    fiscal_services::limpaFormularios();
}

TEST_F(FormularioContinuo, CancelamentoDaNotaImpressa)
{
    exec("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (601, 602)");
    DadosCancelamentoImpressa integral{true, QStringLiteral("Erro de digitação no formulário"), QStringLiteral("1"), 0, 0, 0};
    DadosCancelamentoImpressa formulario = integral;
    formulario.reimprime = 1;
    DadosCancelamentoImpressa naoConfirmado = integral;
    naoConfirmado.confirmado = false;

    const auto cancelamentosErp = [this](int id) {
        return conn().scalar(QStringLiteral("SELECT COUNT(1) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = %1").arg(id)).toInt();
    };
    EXPECT_EQ(cancelarNotaImpressa(conn(), 601, naoConfirmado), QString());
    EXPECT_EQ(situacao(601), QStringLiteral("A"));
    EXPECT_EQ(cancelamentosErp(601), 0);

    EXPECT_EQ(cancelarNotaImpressa(conn(), 601, integral), QString());
    EXPECT_EQ(situacao(601), QStringLiteral("C"));
    EXPECT_EQ(cancelamentosErp(601), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT REIMPRIME_NOTA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = 601")).toInt(), 0);

    // Only the form: the invoice goes back to be printed again.
    EXPECT_EQ(cancelarNotaImpressa(conn(), 602, formulario), QString());
    EXPECT_EQ(situacao(602), QStringLiteral("D"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT REIMPRIME_NOTA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = 602")).toInt(), 1);

    // Not printed (in typing, or cancelled already): the warning and nothing else.
    const QString aviso = QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!");
    for (int id : {603, 601}) {
        EXPECT_EQ(cancelarNotaImpressa(conn(), id, integral), aviso) << id;
    }
    EXPECT_EQ(situacao(603), QStringLiteral("D"));
    EXPECT_EQ(cancelamentosErp(603), 0);
    EXPECT_EQ(cancelamentosErp(601), 1);
}

} // namespace
