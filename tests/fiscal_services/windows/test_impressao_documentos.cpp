// The transport documents of the CT-e selected in a manager, through the window offscreen: the boxes set by
// the document list, the contract merged once per CT-e with the CT-e of key list 17, the manager's reports,
// and an output stopped by a CT-e that is not authorized.

#include "fiscal_services/windows/DocumentosConsole.h"
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"
#include "forms/reports/U_Exportar.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Query.h"
#include "tests/fiscal_services/ServicosFixture.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::ServicosFixture;

namespace {

// "Documentos" by the boleto account kind of the selection: the documents flow for "SM" alone, the boleto web
// service's step alone for its three kinds, nothing for any other kind (another code, a kind in lower case or
// with blanks, none).
TEST(FluxoDocumentosTeste, EachBoletoAccountKindRunsItsFlow)
{
    const struct
    {
        const char *tipo;
        FluxoDocumentos esperado;
    } casos[] = {{"SM", FluxoDocumentos::Documentos},    {"PM", FluxoDocumentos::ServicoBoletos}, {"PA", FluxoDocumentos::ServicoBoletos},
                 {"PG", FluxoDocumentos::ServicoBoletos}, {"CB", FluxoDocumentos::Nenhum},         {"pa", FluxoDocumentos::Nenhum},
                 {" PA", FluxoDocumentos::Nenhum},        {"", FluxoDocumentos::Nenhum}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.tipo);
        EXPECT_EQ(fluxoDocumentos(QString::fromLatin1(k.tipo)), k.esperado);
    }
}

class ImpressaoDocumentosTeste : public ServicosFixture
{
protected:
    void SetUp() override
    {
        ServicosFixture::SetUp();
        exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO', '11111111000191')");
        exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_CONTRATO) VALUES (1, 60)");
        // The contract is the invoice letter's template fed by the CT-e being merged.
        insereModelo(60, QStringLiteral("CONTRATO"), QStringLiteral("D"), QStringLiteral("contrato.odt"),
                     test::readFile(test::dadosServicos(QStringLiteral("modelo_nota.odt"))));
        insereConsulta(601, 60, QStringLiteral("CTE"),
                       QStringLiteral("SELECT CTE.NUMERO_DOCUMENTO AS NOTA_ENTRADA, E.NOME AS NOME_FORNECEDOR FROM KORVA_FIS.CTE CTE "
                                      "JOIN KORVA_VEN.ENTIDADE E ON E.CODIGO_ENTIDADE = CTE.SUBCONTRATADO_ID_ENTIDADE "
                                      "WHERE CTE.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 17)"));
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (500, 500, 'TRANSPORTES RIO', '22222222000100')");
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE) VALUES (1, 500)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, SUBCONTRATACAO) VALUES (1, 1)");
        for (int id : {1001, 1002}) {
            conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, FORMA_EMISSAO, TIPO_CTE, "
                                          "SUBCONTRATADO_ID_ENTIDADE) VALUES (:ID, 1, :N, 'A', 1, 0, 500)"),
                           db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::number(id + 4500)}});
            conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (:ID, 1, :ID)"),
                           db::Params{{QStringLiteral("ID"), id}});
        }
        exec("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE) VALUES (1, 1001)");
        m_anterior = exportar::SetAbridorArquivo([this](const QString &c) {
            abertos << c;
            return true;
        });
    }
    void TearDown() override
    {
        exportar::SetAbridorArquivo(m_anterior);
        ServicosFixture::TearDown();
    }

    void seleciona(std::initializer_list<int> ids)
    {
        globals::LimpaClausulaIn(ChaveCTeSelecionados);
        for (int id : ids)
            globals::InsereClausulaIn(ChaveCTeSelecionados, id);
    }

    RelatoriosGerenciador relatorios()
    {
        return {[this](bool imprimir) { chamadas << (imprimir ? QStringLiteral("carta:imprime") : QStringLiteral("carta:visualiza")); },
                [this](bool imprimir) { chamadas << (imprimir ? QStringLiteral("abastecimento:imprime") : QStringLiteral("abastecimento:visualiza")); }};
    }

    QStringList abertos;
    QStringList chamadas;

private:
    exportar::AbridorArquivo m_anterior;
};

QString cabecalho(const QString &arquivo)
{
    QByteArray conteudo;
    test::roda(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QStringLiteral("content.xml")}, &conteudo);
    const QString texto = QString::fromUtf8(conteudo);
    const qsizetype i = texto.indexOf(QStringLiteral("<text:h>"));
    return texto.mid(i + 8, texto.indexOf(QStringLiteral("</text:h>")) - i - 8);
}

} // namespace

TEST_F(ImpressaoDocumentosTeste, ContratoPorCteEDepoisOsRelatoriosDoGerenciador)
{
    // The manager's selection, as its query of the selected CT-e gives it, replaces what key list 16 held.
    seleciona({1003});
    dataset::Query selecao;
    selecao.SQL().SetText(QStringLiteral("SELECT ID_CTE, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE ORDER BY ID_CTE"));
    selecao.Open();
    gravaCTeSelecionados(selecao);
    TF_eDocImpressaoDocumentos janela(relatorios());
    janela.show();
    QApplication::processEvents();
    // The boxes of what the list holds are enabled and ticked; the others disabled.
    EXPECT_TRUE(janela.chkContrato->isEnabled() && janela.chkContrato->isChecked());
    EXPECT_TRUE(janela.chkCartaFrete->isEnabled() && janela.chkCartaFrete->isChecked());
    EXPECT_FALSE(janela.chkDeclaracao->isEnabled());
    EXPECT_FALSE(janela.chkAbastecimento->isEnabled());
    EXPECT_EQ(test::windowFaults(&janela), QStringList());
    korva::test::keepShot(&janela, QStringLiteral("impressao-documentos.png"));

    dialogs->answer(core::mrOk, QStringLiteral("Processo Concluído!"));
    janela.B_Visualiza->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(janela.cont, 2);
    // One contract per CT-e, each merged with its own CT-e, under the model's name and the CT-e's id.
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(QFileInfo(abertos[0]).fileName(), QStringLiteral("contrato.odt-1001"));
    EXPECT_EQ(QFileInfo(abertos[1]).fileName(), QStringLiteral("contrato.odt-1002"));
    EXPECT_EQ(cabecalho(abertos[0]), QStringLiteral("Nota 5501 de &lt;&lt;DATA_EMISSAO&gt;&gt;"));
    EXPECT_EQ(cabecalho(abertos[1]), QStringLiteral("Nota 5502 de &lt;&lt;DATA_EMISSAO&gt;&gt;"));
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("carta:visualiza")});
}

TEST_F(ImpressaoDocumentosTeste, SoACartaFreteNaoTocaOsModelos)
{
    seleciona({1001});
    TF_eDocImpressaoDocumentos janela(relatorios());
    janela.show();
    QApplication::processEvents();
    janela.chkContrato->setChecked(false);
    dialogs->answer(core::mrOk, QStringLiteral("Processo Concluído!"));
    janela.B_Imprime->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(janela.cont, 0);
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("carta:imprime")});
}

TEST_F(ImpressaoDocumentosTeste, CteNaoAutorizadoOuNadaMarcadoNaoSaiNada)
{
    exec("UPDATE KORVA_FIS.CTE SET SITUACAO = 'C' WHERE ID_CTE = 1002");
    seleciona({1001, 1002});
    TF_eDocImpressaoDocumentos janela(relatorios());
    janela.show();
    QApplication::processEvents();
    dialogs->answer(core::mrOk, QStringLiteral("O CT-e 5502 Não esta com situação Autorizada! Por favor Verifique."));
    janela.B_Imprime->click();
    QApplication::processEvents();
    for (QCheckBox *c : {janela.chkContrato, janela.chkDeclaracao, janela.chkCartaFrete, janela.chkAbastecimento})
        c->setChecked(false);
    dialogs->answer(core::mrOk, QStringLiteral("É Necessário Informar um Tipo de Documento!"));
    janela.B_Visualiza->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(chamadas.isEmpty());
}
