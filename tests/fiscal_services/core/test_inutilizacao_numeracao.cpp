/*
 * Checks the voiding of unused number ranges for NF-e, NFS-e and CT-e, from the form text posted
 * to the server down to the row kept in the database. The plain tests call the body, reply and
 * range functions directly. The fixture tests run the whole path: a range goes to inutilizaNFe or
 * inutilizaCTe, which sends it through the poster or a native callback to a test server, and the
 * result is compared with what that server recorded and what the table holds. The mode, password
 * and port are changed by SQL between calls, so they have to be read from the database at the time
 * of the call. A refusal on the server path arrives as an exception, while on the native path it
 * is a result with gravada false.
 */
#include "fiscal_services/core/InutilizacaoNumeracao.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/AutoridadeTeste.h"
#include "tests/fiscal_services/EmpresaNoGerenciador.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal_services;

namespace {

// At 26 characters it passes the minimum length that verificaFaixa sets for the reason. Its
// accents also make the later comparisons cover the encoding on the way to the server and to the
// table.
const QString kMotivo = QStringLiteral("Numeração pulada por falha");

// The defaults give a range that passes the reason and series checks, so a test names just what it
// varies. The numbers are text because an empty one stands for a field left blank. The issuer and
// the operation indicator stay as the struct sets them until a test fills them in.
FaixaInutilizacao faixa(const QString &inicio, const QString &fim, const QString &motivo = kMotivo, const QString &serie = QStringLiteral("1"))
{
    FaixaInutilizacao f;
    f.serie = serie;
    f.numeroInicial = inicio;
    f.numeroFinal = fim;
    f.motivo = motivo;
    return f;
}

TEST(InutilizacaoNumeracao, TheFormBodyCarriesTheRangeEncoded)
{
    ParametrosInutilizacao p;
    p.ano = 26;
    p.grupo = QStringLiteral("grupo 1");
    p.cnpj = QStringLiteral("12345678000195");
    // The & and = in the reason must come out as %26 and %3D, or the server would split the value
    // into another pair. A space becomes %20, not a plus sign.
    const FaixaInutilizacao f = faixa(QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("Pulada & perdida=sim"));
    EXPECT_EQ(corpoInutilizacao(DocumentoInutilizacao::NFe, p, f),
              "Grupo=grupo%201&CNPJ=12345678000195&Ano=26&Serie=1&NFIni=10&NFFin=20&Justificativa=Pulada%20%26%20perdida%3Dsim");
    // An empty Grupo still goes out as "Grupo=" here, unlike in the CT-e body below, where empty
    // fields disappear.
    p.grupo.clear();
    EXPECT_TRUE(corpoInutilizacao(DocumentoInutilizacao::NFSe, p, f).startsWith("Grupo=&CNPJ="));
    // CT-e: empty fields left out, and "arquivo" holds the other pairs, one a line.
    FaixaInutilizacao cte = f;
    cte.serie.clear();
    cte.motivo = QStringLiteral("Faixa sem uso");
    // The "arquivo" value is built from the plain pairs, each ended by CR LF, the last one too,
    // and then encoded once. "Ano=26" plus the line end gives Ano%3D26%0D%0A. Pairs encoded
    // beforehand would show a space as %2520 instead of %20.
    EXPECT_EQ(corpoInutilizacao(DocumentoInutilizacao::CTe, p, cte),
              "Ano=26&cnpj=12345678000195&CTIni=10&CTFin=20&Justificativa=Faixa%20sem%20uso&arquivo=Ano%3D26%0D%0Acnpj%3D12345678000195%0D%0A"
              "CTIni%3D10%0D%0ACTFin%3D20%0D%0AJustificativa%3DFaixa%20sem%20uso%0D%0A");
    EXPECT_EQ(caminhoInutilizacao(DocumentoInutilizacao::NFe), "nfe/inutiliza");
    EXPECT_EQ(caminhoInutilizacao(DocumentoInutilizacao::NFSe), "nfse/inutiliza");
    EXPECT_EQ(caminhoInutilizacao(DocumentoInutilizacao::CTe), "cte/inutiliza");
}

TEST(InutilizacaoNumeracao, TheServersReplyIsReadAsAVoidingOrARefusal)
{
    // No value means the range was voided; otherwise the text is the refusal to show. Acceptance
    // needs "|102|" with both bars and neither EXCEPTION in capitals nor "rejeicao" in either
    // case, with or without accents. The refusal shown is what follows the last comma, so "parte
    // um,parte dois,parte tres" gives "parte tres", and a reply with no comma is shown whole.
    const std::pair<const char *, std::optional<QString>> casos[] = {
        {"141240000012345|102|Inutilizacao homologada", std::nullopt},
        {"141240000012345|102,sem o delimitador depois do codigo", QStringLiteral("sem o delimitador depois do codigo")},
        {"exception|102|em minusculas nao conta", std::nullopt},
        {"EXCEPTION,999,Rejeicao: motivo", QStringLiteral("Rejeicao: motivo")},
        {"parte um,parte dois,parte tres", QStringLiteral("parte tres")},
        {"141|102|REJEIÇÃO: numero usado", QStringLiteral("141|102|REJEIÇÃO: numero usado")},
        {"141|102|rejeicao sem acento", QStringLiteral("141|102|rejeicao sem acento")},
        {"|241|Sem o codigo de sucesso", QStringLiteral("|241|Sem o codigo de sucesso")},
    };
    for (const auto &[resposta, esperado] : casos) {
        SCOPED_TRACE(resposta);
        // The replies are UTF-8 bytes, so they need this conversion for the accented REJEIÇÃO to
        // be recognised.
        EXPECT_EQ(validaException(QString::fromUtf8(resposta)), esperado);
    }
    // Outer blanks are dropped, the protocol is what stands before the first bar, and the message
    // is what follows the code. The separator after 102 may be a comma, as here, or a bar, as in
    // the CT-e reply below. validaException counts the comma form as a refusal, so this function
    // does not replace that check.
    RetornoInutilizacaoServidor r = validaRetornoInutilizacao(QStringLiteral(" 141240000012345|102,Inutilizacao homologada "), DocumentoInutilizacao::NFe);
    EXPECT_EQ(r.protocolo, "141240000012345");
    EXPECT_EQ(r.mensagem, "Inutilizacao homologada");
    r = validaRetornoInutilizacao(QStringLiteral("141240000012345|102|Inutilizacao homologada"), DocumentoInutilizacao::CTe);
    EXPECT_EQ(r.protocolo, "141240000012345");
    EXPECT_EQ(r.mensagem, "Inutilizacao homologada");
}

TEST(InutilizacaoNumeracao, TheRangeIsCheckedInTheWindowsOrder)
{
    // An empty mensagem marks a range that must be accepted; aviso is then not compared.
    struct Caso
    {
        const char *nome;
        DocumentoInutilizacao documento;
        FaixaInutilizacao f;
        QString mensagem;
        bool aviso;
    };
    // The two ranges differ in the issuer alone, so the CT-e rows show that its absence is what
    // gets refused. The NF-e rows have no issuer either and are not refused for it.
    FaixaInutilizacao semEmitente = faixa("5", "6");
    FaixaInutilizacao comEmitente = faixa("5", "6");
    comEmitente.idEntidadeEmitente = 7;
    // The first row lacks both numbers and expects the message about the first one, so checking
    // stops at the first problem found. A single number, 5 to 5, is a valid range, and the reason
    // passes at 15 characters but not at 14. Among these refusals, the backwards range is the one
    // flagged as a warning.
    const Caso casos[] = {
        {"no first number", DocumentoInutilizacao::NFe, faixa("", ""), QStringLiteral("O Campo faixa inicial deve ser preenchido!"), false},
        {"no last number", DocumentoInutilizacao::NFe, faixa("5", ""), QStringLiteral("O Campo faixa final deve ser preenchido!"), false},
        {"no series", DocumentoInutilizacao::NFe, faixa("5", "6", kMotivo, ""), QStringLiteral("O Campo Série deve ser preenchido!"), false},
        {"CT-e without issuer", DocumentoInutilizacao::CTe, semEmitente, QStringLiteral("O Emitente deve ser preenchido!"), false},
        {"backwards", DocumentoInutilizacao::NFe, faixa("6", "5"), QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"), true},
        {"14 characters", DocumentoInutilizacao::NFe, faixa("5", "5", QStringLiteral("12345678901234")),
         QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"), false},
        {"15 characters, one number", DocumentoInutilizacao::NFe, faixa("5", "5", QStringLiteral("123456789012345")), QString(), false},
        {"CT-e with issuer", DocumentoInutilizacao::CTe, comEmitente, QString(), false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto r = verificaFaixa(caso.documento, caso.f);
        if (caso.mensagem.isEmpty()) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        // Ends the test here if nothing was returned, because the next lines dereference the
        // optional.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->mensagem, caso.mensagem);
        EXPECT_EQ(r->aviso, caso.aviso);
    }
}

// The company 1 (CNPJ 12.345.678/0001-95, São Paulo) with its document-manager login, the stand-in
// server and, for the native mode, the authority's stand-in.
class InutilizacaoServidor : public ::testing::Test
{
protected:
    // Made once for the whole suite and removed after its last test, so the tests share the same
    // PKI.
    static void SetUpTestSuite() { test::AutoridadeTeste::criaPki(); }
    static void TearDownTestSuite() { test::AutoridadeTeste::removePki(); }

    // A fatal failure here keeps the test body from running, so no test works on a company that
    // was not set up.
    void SetUp() override
    {
        ASSERT_TRUE(test::empresaNoGerenciador(c(), servidor));
        // Series 900 is what separates the two lists: a range of series 1 shows in the NF-e list,
        // and one of series 900 in the NFS-e list.
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE_NFSE) VALUES (1, '900')"));
        // The CNPJ is stored with punctuation on purpose: the CT-e test expects the server to
        // receive 98765432000198, digits only.
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (7, 70, 'Transportes', '98.765.432/0001-98')"));
    }
    db::Connection &c() { return *banco.connection; }
    // A table name cannot be a bound parameter, so it is joined into the SQL; the callers here
    // pass fixed names.
    int linhas(const QString &tabela) { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    // Takes the year from the database's clock, not the test machine's, and keeps two digits: 2026
    // % 100 gives 26.
    QString anoDoServidor() { return QString::number(c().serverDateTime().date().year() % 100); }

    // Must stay declared before posta: members are initialised in this order, and posta's
    // initialiser calls c(), which dereferences banco.connection.
    test::FreshDatabase banco = test::freshDatabase();
    standins::GerenciadorDocumentosStandin servidor;
    const PostaFormulario posta = PostaPeloGerenciador(c(), 1);
};

TEST_F(InutilizacaoServidor, AnNFeRangeIsVoidedAtTheServerAndKeptWithItsProtocol)
{
    FaixaInutilizacao f = faixa(QStringLiteral("300"), QStringLiteral("310"));
    f.indicadorOperacao = 0;
    // The false selects NF-e rather than NFS-e. The native callback can be empty because this mode
    // goes through the poster.
    const ResultadoInutilizacao r = inutilizaNFe(c(), 1, false, f, posta, {});
    ASSERT_EQ(servidor.inutilizacoes().size(), 1);
    const standins::InutilizacaoGerenciador no = servidor.inutilizacoes().first();
    EXPECT_EQ(no.cnpj, "12345678000195");
    EXPECT_EQ(no.ano, anoDoServidor());
    EXPECT_EQ(no.inicio, 300);
    EXPECT_EQ(no.fim, 310);
    EXPECT_EQ(no.justificativa, kMotivo);
    EXPECT_TRUE(r.gravada);
    EXPECT_EQ(r.protocolo, no.protocolo);
    // For an NF-e the code 102 comes before the text; the CT-e message further down has the text
    // alone.
    EXPECT_EQ(r.mensagem, "102 Inutilizacao de numero homologado");
    // The checks below read by position, so the column order here must match their indexes.
    const db::ResultSet linha = c().query(QStringLiteral("SELECT SERIE, NUMERO_INICIAL, NUMERO_FINAL, NUMERO_PROTOCOLO, INDICADOR_OPERACAO, MOTIVO, "
                                                         "USUARIO_CRIACAO, CODIGO_EMPRESA FROM KORVA_MAT.INUTILIZACAO_NFE"));
    ASSERT_EQ(linha.rowCount(), 1);
    EXPECT_EQ(linha.value(0, 0).toString(), "1");
    EXPECT_EQ(linha.value(0, 1).toInt(), 300);
    EXPECT_EQ(linha.value(0, 2).toInt(), 310);
    EXPECT_EQ(linha.value(0, 3).toString(), no.protocolo);
    EXPECT_EQ(linha.value(0, 4).toInt(), 0);
    EXPECT_EQ(linha.value(0, 5).toString(), kMotivo);
    EXPECT_EQ(linha.value(0, 6).toString(), c().user());
    // The window's list shows it; the NFS-e list does not (another series).
    const SqlInutilizacoes nfe = SqlListaInutilizacoesNFe(1, false);
    EXPECT_EQ(c().query(nfe.sql, nfe.valores).rowCount(), 1);
    const SqlInutilizacoes nfse = SqlListaInutilizacoesNFe(1, true);
    EXPECT_EQ(c().query(nfse.sql, nfse.valores).rowCount(), 0);
}

TEST_F(InutilizacaoServidor, ARefusedRangeIsReportedAndNothingIsWritten)
{
    // Voids 300 to 310 first, so the next range, 305 to 320, overlaps it in 305 to 310 and is
    // refused.
    inutilizaNFe(c(), 1, false, faixa(QStringLiteral("300"), QStringLiteral("310")), posta, {});
    try {
        inutilizaNFe(c(), 1, false, faixa(QStringLiteral("305"), QStringLiteral("320")), posta, {});
        FAIL() << "a range voided already was accepted";
    } catch (const core::Exception &e) {
        // After the fixed heading and a carriage return comes the server's reply. It has no comma,
        // so it is shown whole, with its leading bar where the protocol would be.
        EXPECT_EQ(e.message(), "Problemas ao inutilizar faixa de numeração!\r|256|Rejeicao: Um numero da faixa ja esta inutilizado na Base de dados da SEFAZ");
    }
    EXPECT_EQ(linhas(QStringLiteral("KORVA_MAT.INUTILIZACAO_NFE")), 1);
    // A wrong password: the server's authentication refusal, nothing written.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_SENHA = 'errada'"));
    try {
        // The range 400 to 401 is still free, so a refusal here cannot come from an overlap.
        inutilizaNFe(c(), 1, false, faixa(QStringLiteral("400"), QStringLiteral("401")), posta, {});
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Usuário ou senha inválidos."))) << e.message().toStdString();
    }
    // No server at the address: the request's failure, in Portuguese, nothing written.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = 1"));
    // posta was built before this change of port, so the address has to be looked up at the moment
    // of posting.
    EXPECT_THROW(inutilizaNFe(c(), 1, false, faixa(QStringLiteral("400"), QStringLiteral("401")), posta, {}), core::Exception);
    EXPECT_EQ(linhas(QStringLiteral("KORVA_MAT.INUTILIZACAO_NFE")), 1);
}

TEST_F(InutilizacaoServidor, NFSeGoesToItsOwnPathWhateverTheMode)
{
    // The value N selects the native mode, yet the NFS-e range below still reaches the server with
    // no native callback given.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N'"));
    const ResultadoInutilizacao r = inutilizaNFe(c(), 1, true, faixa(QStringLiteral("50"), QStringLiteral("55"), kMotivo, QStringLiteral("900")), posta, {});
    EXPECT_TRUE(r.gravada);
    ASSERT_EQ(servidor.inutilizacoes().size(), 1);
    EXPECT_EQ(servidor.inutilizacoes().first().familia, standins::FamiliaDocumento::NFSe);
    const SqlInutilizacoes nfse = SqlListaInutilizacoesNFe(1, true);
    EXPECT_EQ(c().query(nfse.sql, nfse.valores).rowCount(), 1);
}

TEST_F(InutilizacaoServidor, ACTeRangeOfTheIssuerGoesOnlyThroughTheServer)
{
    FaixaInutilizacao f = faixa(QStringLiteral("20"), QStringLiteral("25"));
    // The CNPJ sent is the one of this issuer, not of company 1 that makes the request.
    f.idEntidadeEmitente = 7;
    const ResultadoInutilizacao r = inutilizaCTe(c(), 1, f, posta);
    EXPECT_TRUE(r.gravada);
    EXPECT_EQ(r.mensagem, "Inutilizacao de numero homologado");
    ASSERT_EQ(servidor.inutilizacoes().size(), 1);
    EXPECT_EQ(servidor.inutilizacoes().first().cnpj, "98765432000198");
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.CTE_INUTILIZACAO WHERE ID_ENTIDADE_EMIT = 7")).toString(), r.protocolo);
    const SqlInutilizacoes lista = SqlListaInutilizacoesCTe(7);
    EXPECT_EQ(c().query(lista.sql, lista.valores).rowCount(), 1);

    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N'"));
    // A fresh range, so that the refusal comes from the mode and not from an overlap with 20 to
    // 25.
    f.numeroInicial = QStringLiteral("30");
    f.numeroFinal = QStringLiteral("31");
    try {
        inutilizaCTe(c(), 1, f, posta);
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Norma Técnica 2023.001")));
    }
    // Still one request and one row: in the native mode the CT-e is refused before anything is
    // posted.
    EXPECT_EQ(servidor.inutilizacoes().size(), 1);
    EXPECT_EQ(linhas(QStringLiteral("KORVA_FIS.CTE_INUTILIZACAO")), 1);
    try {
        // Company 2 has no parameters, and the error names it although posta belongs to company 1,
        // so the settings are looked up by the company argument.
        inutilizaCTe(c(), 2, f, posta);
        FAIL();
    } catch (const core::Exception &e) {
        EXPECT_EQ(e.message(), "Problemas ao inutilizar faixa de numeração!\rParâmetros não cadastrados para empresa 2! Por Favor verifique!");
    }
}

TEST_F(InutilizacaoServidor, InTheNativeModeTheAuthorityVoidsTheRangeAndItsReplyIsKept)
{
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N'"));
    test::AutoridadeTeste autoridade;
    ASSERT_TRUE(autoridade.inicia({"SP"}));
    // One route for NF-e voiding in SP, leading to the local test authority instead of a real
    // address.
    autoridade.servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(std::vector<fiscal::ServidorSefaz>{
        {QStringLiteral("NFe"), QStringLiteral("Inutilizacao"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
         autoridade.sefaz.url(QStringLiteral("/NFe/SP/Inutilizacao")).toString()}});
    const auto nfe = autoridade.componente<fiscal::TspdNFe>(QStringLiteral("12345678000195"), QStringLiteral("SP"));
    // Adapts the NF-e component to the callback that inutilizaNFe expects: it sends the seven
    // values and returns the authority's XML reply already parsed.
    const InutilizadorNFe nativo = [&](const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie, const QString &inicio,
                                       const QString &fim, const QString &justificativa) {
        return edoc::LerRetornoInutilizacao(nfe->InutilizarNF(QString(), ano, cnpj, modelo, serie, inicio, fim, justificativa));
    };
    // The poster is empty this time; the checks below find the request at the authority and none
    // at the server.
    const ResultadoInutilizacao r = inutilizaNFe(c(), 1, false, faixa(QStringLiteral("2000"), QStringLiteral("2010")), {}, nativo);
    EXPECT_TRUE(r.gravada);
    // This path puts " - " between code and text, where the server path has a plain space.
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("102 - "))) << r.mensagem.toStdString();
    EXPECT_EQ(r.protocolo.size(), 15);
    EXPECT_EQ(autoridade.sefaz.inutilizacoes().size(), 1u);
    EXPECT_TRUE(servidor.inutilizacoes().isEmpty());
    const db::ResultSet linha = c().query(QStringLiteral("SELECT NUMERO_PROTOCOLO, XML FROM KORVA_MAT.INUTILIZACAO_NFE"));
    ASSERT_EQ(linha.rowCount(), 1);
    EXPECT_EQ(linha.value(0, 0).toString(), r.protocolo);
    EXPECT_TRUE(linha.value(0, 1).toString().contains(QStringLiteral("retInutNFe")));

    // An overlapping range: the authority's refusal is shown with its code, nothing written.
    const ResultadoInutilizacao recusada = inutilizaNFe(c(), 1, false, faixa(QStringLiteral("2005"), QStringLiteral("2020")), {}, nativo);
    // No exception on this path, so a caller has to look at gravada to learn that the range was
    // refused.
    EXPECT_FALSE(recusada.gravada);
    EXPECT_TRUE(recusada.mensagem.startsWith(QStringLiteral("256 - "))) << recusada.mensagem.toStdString();
    EXPECT_EQ(linhas(QStringLiteral("KORVA_MAT.INUTILIZACAO_NFE")), 1);
}

} // namespace
