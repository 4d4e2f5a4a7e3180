// The transport documents of the CT-e selected in a manager: which contract, declaration, freight-letter
// and fuel-supply rows each CT-e of key list 16 gets, and the refusal of a CT-e in normal emission that is
// not authorized.

#include "fiscal_services/core/DocumentosTransporte.h"
#include "globals/U_KORVA.h"
#include "tests/fiscal_services/ServicosFixture.h"

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::ServicosFixture;

namespace {

class DocumentosTransporteTeste : public ServicosFixture
{
protected:
    void SetUp() override
    {
        ServicosFixture::SetUp();
        exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO', '11111111000191')");
        exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_CONTRATO) VALUES (1, 60)");
        insereModelo(60, QStringLiteral("CONTRATO"), QStringLiteral("D"), QStringLiteral("contrato.odt"), "odt");
        insereModelo(61, QStringLiteral("DECLARACAO"), QStringLiteral("R"), QStringLiteral("declaracao"), "{}");
        // A declaration of a folder the user does not see.
        insereModelo(62, QStringLiteral("DECLARACAO DIRETORIA"), QStringLiteral("D"), QStringLiteral("d.odt"), "odt", 20);
        // 500: an outside carrier; 501: a carrier with the company's own tax number; 300: the payer.
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (500, 500, 'TRANSPORTES RIO', '22222222000100')");
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (501, 501, 'FROTA PROPRIA', '11111111000191')");
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (300, 300, 'ATACADO SUL', '33333333000100')");
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE) VALUES (1, 500)");
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE) VALUES (2, 501)");
        exec("INSERT INTO KORVA_VEN.DOCUMENTOS_TRANSPORTADORA (CODIGO_EMPRESA, ID_ENTIDADE, ID_MODELO_DOCUMENTO) VALUES (1, 300, 61)");
        exec("INSERT INTO KORVA_VEN.DOCUMENTOS_TRANSPORTADORA (CODIGO_EMPRESA, ID_ENTIDADE, ID_MODELO_DOCUMENTO) VALUES (1, 300, 62)");
        // 1001: subcontracted to the outside carrier, payer in the sender's role.
        cte(1001, "A", 1, 0, "TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, SUBCONTRATADO_ID_ENTIDADE", "0, 300, 500");
        // 1002: subcontracted to the company's own fleet, payer in the taker's role, replaced by 1003.
        cte(1002, "A", 1, 0, "TOMADOR_PAPEL, TOMADOR_ID_ENTIDADE, SUBCONTRATADO_ID_ENTIDADE", "4, 300, 501");
        cte(1003, "A", 1, 3, "TOMADOR_PAPEL, TOMADOR_ID_ENTIDADE, ID_CTE_SUBSTITUIDO, SUBCONTRATADO_ID_ENTIDADE", "4, 300, 1002, 500");
        // 1004: a complement (type 1): only its trip's fuel supply.
        cte(1004, "A", 1, 1, "TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, SUBCONTRATADO_ID_ENTIDADE", "0, 300, 500");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, SUBCONTRATACAO) VALUES (1, 1)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, SUBCONTRATACAO) VALUES (2, NULL)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (1, 1, 1001)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (2, 1, 1002)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (3, 1, 1003)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (4, 2, 1004)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO) VALUES (1, 1, 71)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO) VALUES (2, 1, 72)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO) VALUES (3, 2, 73)");
        exec("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, VALOR_FRETE) VALUES (1, 1001, 800)");
        exec("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, VALOR_FRETE) VALUES (2, 1002, 500)");
    }

    void cte(int id, const char *situacao, int forma, int tipo, const char *colunas, const char *valores)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, FORMA_EMISSAO, TIPO_CTE, %1) "
                                      "VALUES (:ID, 1, :NUMERO, :S, :F, :T, %2)")
                           .arg(QLatin1String(colunas), QLatin1String(valores)),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("NUMERO"), QString::number(id - 1000 + 5500)},
                                  {QStringLiteral("S"), QString::fromLatin1(situacao)}, {QStringLiteral("F"), forma},
                                  {QStringLiteral("T"), tipo}});
    }

    void seleciona(std::initializer_list<int> ids)
    {
        globals::LimpaClausulaIn(ChaveCTeSelecionados);
        for (int id : ids)
            globals::InsereClausulaIn(ChaveCTeSelecionados, id);
    }

    static QStringList linhas(const std::vector<DocumentoTransporte> &lista)
    {
        QStringList l;
        for (const DocumentoTransporte &d : lista)
            l << QStringLiteral("%1 %2 %3 %4").arg(d.idCte).arg(d.tipo).arg(d.idModelo).arg(d.nomeArquivo).trimmed();
        return l;
    }
};

} // namespace

TEST_F(DocumentosTransporteTeste, CadaCteSelecionadoComSeusDocumentos)
{
    seleciona({1001, 1002, 1004});
    const std::vector<DocumentoTransporte> lista = documentosTransporte(conn(), conn().user());
    EXPECT_EQ(linhas(lista), (QStringList{
                                 // Two supplies of the trip, the freight letter, the contract and the one declaration the user sees.
                                 QStringLiteral("1001 AB 0"), QStringLiteral("1001 AB 0"), QStringLiteral("1001 CA 0"),
                                 QStringLiteral("1001 CO 60 contrato.odt-1001"), QStringLiteral("1001 DE 61 declaracao-1001"),
                                 // Own fleet: neither contract nor freight letter; replaced: no declaration; the trip's supplies.
                                 QStringLiteral("1002 AB 0"), QStringLiteral("1002 AB 0"),
                                 // A complement: only its trip's fuel supply.
                                 QStringLiteral("1004 AB 0")}))
        << linhas(lista).join(QLatin1Char('\n')).toStdString();
    const auto contrato = std::find_if(lista.begin(), lista.end(), [](const DocumentoTransporte &d) { return d.tipo == QLatin1String("CO"); });
    ASSERT_NE(contrato, lista.end());
    EXPECT_EQ(contrato->modelo, QByteArray("odt"));
    EXPECT_EQ(contrato->tipoDocumento, QStringLiteral("D"));
    EXPECT_EQ(contrato->numeroDocumento, QStringLiteral("5501"));
}

TEST_F(DocumentosTransporteTeste, ContratoEDeclaracaoSoDeModeloVisivelAoUsuario)
{
    seleciona({1001, 1003});
    QStringList outro = linhas(documentosTransporte(conn(), QStringLiteral("DIRETOR")));
    // The director sees folder 20 only: the other declaration, and no contract.
    EXPECT_EQ(outro, (QStringList{QStringLiteral("1001 AB 0"), QStringLiteral("1001 AB 0"), QStringLiteral("1001 CA 0"),
                                  QStringLiteral("1001 DE 62 d.odt-1001"), QStringLiteral("1003 AB 0"), QStringLiteral("1003 AB 0"),
                                  QStringLiteral("1003 DE 62 d.odt-1003")}))
        << outro.join(QLatin1Char('\n')).toStdString();
    // A CT-e of type 3 (a replacement) keeps its documents; nothing is selected: no rows.
    seleciona({});
    EXPECT_TRUE(documentosTransporte(conn(), conn().user()).empty());
}

// A replaced CT-e gets no declaration, but its contract is still listed when it qualifies (subcontracted to an
// outside carrier): only the declaration looks at the replacement.
TEST_F(DocumentosTransporteTeste, CteSubstituidoPerdeADeclaracaoMasNaoOContrato)
{
    cte(1005, "A", 1, 0, "TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, SUBCONTRATADO_ID_ENTIDADE", "0, 300, 500");
    cte(1006, "A", 1, 3, "TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, ID_CTE_SUBSTITUIDO, SUBCONTRATADO_ID_ENTIDADE", "0, 300, 1005, 500");
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, SUBCONTRATACAO) VALUES (3, 1)");
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (5, 3, 1005)");
    seleciona({1005});
    const QStringList l = linhas(documentosTransporte(conn(), conn().user()));
    EXPECT_EQ(l, QStringList{QStringLiteral("1005 CO 60 contrato.odt-1005")}) << l.join(QLatin1Char('\n')).toStdString();
}

TEST(DocumentosTransporteRegras, CteNaoAutorizadoEmEmissaoNormalBloqueiaTudo)
{
    struct Caso
    {
        const char *nome;
        QString situacao;
        int forma;
        std::optional<QString> recusa;
    };
    const Caso casos[] = {
        {"autorizado", QStringLiteral("A"), 1, std::nullopt},
        {"cancelado em emissão normal", QStringLiteral("C"), 1,
         QStringLiteral("O CT-e 5502 Não esta com situação Autorizada! Por favor Verifique.")},
        {"pendente em contingência", QStringLiteral("P"), 4, std::nullopt},
        {"pendente em emissão normal", QStringLiteral("P"), 1,
         QStringLiteral("O CT-e 5502 Não esta com situação Autorizada! Por favor Verifique.")},
    };
    for (const Caso &c : casos) {
        DocumentoTransporte autorizado;
        autorizado.situacao = QStringLiteral("A");
        autorizado.formaEmissao = 1;
        autorizado.numeroDocumento = QStringLiteral("5501");
        DocumentoTransporte d;
        d.situacao = c.situacao;
        d.formaEmissao = c.forma;
        d.numeroDocumento = QStringLiteral("5502");
        EXPECT_EQ(cteNaoAutorizado({autorizado, d}), c.recusa) << c.nome;
    }
}
