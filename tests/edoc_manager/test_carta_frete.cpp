// The freight letter both consoles print: the letters of a selection read from the database, the split into
// new and issued letters, the issue records (a print records, a preview does not), the second copy with and
// without the right and in draft mode, the notices and header decided per letter, the PDF read back, and the
// entry invoices of the letters through the CT-e package's stand-in.
#include "edoc_manager/core/CartaFrete.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/windows/RelatorioCartaFrete.h"
#include "platform/db/Connection.h"
#include "tests/edoc_manager/FolhaLidaTeste.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Company 1 with its entity 61; the subcontracted carrier 70; the own-fleet carrier 71 (the company's CNPJ
// and a carrier row); the clerk (the database user) and the driver João (employee 2, entity 80).
// CT-e, all on trip 5 (vehicles 501 and 502), letters 11 to 15:
//   101 authorised, series 1 number 123, CIOT "CIOT-998877", total 5,000.00 less INSS 100, SEST/SENAT 50,
//       advance 1,000, toll 200, IRRF 30, insurance 20 (other discounts 15 stay): balance 3,600.00;
//       carries the NF-e of key ...123451... (number 000012345) and the paper invoice 777;
//   102 in typing, Normal issue: refused;   103 processing in FS-DA (form 5), no CIOT: printed;
//   104 authorised, carried by the own fleet: no letter;   105 authorised with two drivers: two letters.
class CartaFreteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        usuario = c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString();
        executa({"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO, NUMERO, CEP, CIDADE, UF, ID_ENTIDADE) "
                 "VALUES (1, 'FRIGORIFICO KORVA LTDA', '11222333000181', '254123456', 'RUA DAS INDUSTRIAS', '500', '89200000', 'JOINVILLE', 'SC', 61)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (61, 61, 'FRIGORIFICO KORVA LTDA', '11222333000181', 'SC')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ENDERECO, NUMERO, CIDADE, UF) "
                 "VALUES (62, 62, 'SUPERMERCADO NORTE LTDA', '44555666000177', 'AV BRASIL', '10', 'LONDRINA', 'PR')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ENDERECO, CIDADE, UF) "
                 "VALUES (70, 70, 'TRANSPORTES RAPIDO LTDA', '55666777000199', 'RUA B', 'CURITIBA', 'PR')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (71, 71, 'FROTA PROPRIA', '11222333000181', 'SC')",
                 "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'FROTA PROPRIA', 71)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, FONE, CIDADE, UF) "
                 "VALUES (80, 80, 'JOAO DA SILVA', '12345678909', '1234567', '4733334444', 'JOINVILLE', 'SC')",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE, CNH, NUMERO_PIS) VALUES (2, 'JOAO DA SILVA', 80, '99887766', '12012012012')",
                 "INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_VEICULO, CODIGO_VEICULO2) VALUES (5, 501, 502)",
                 "INSERT INTO KORVA_FIS.MARCA_BEM (ID_MARCA_BEM, CODIGO_MARCA_BEM, DESCRICAO) VALUES (1, 1, 'SCANIA')",
                 "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, ID_MARCA_BEM) VALUES (1, 1, 1)",
                 "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, ID_BEM, NUMERO_PLACA, CIDADE_PLACA, UF_PLACA) VALUES (501, 1, 'ABC1D23', 'JOINVILLE', 'SC')",
                 "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, CIDADE_PLACA, UF_PLACA) "
                 "VALUES (502, 'SEMIRREBOQUE FRIGORIFICO TRES EIXOS LONGO', 'XYZ9K87', 'JOINVILLE', 'SC')",
                 "INSERT INTO KORVA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, CHAVE_ACESSO) VALUES (1, 101, '42261211222333000181550010000123451000123450')",
                 "INSERT INTO KORVA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, SERIE, NUMERO) VALUES (2, 101, '1', '777')",
                 "INSERT INTO KORVA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE, TIPO_MEDIDA, QUANTIDADE) VALUES (1, 101, '01', 'KG', 24500)",
                 "INSERT INTO KORVA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF, CODIGO_FUNCIONARIO) VALUES (1, 101, 'JOAO DA SILVA', '12345678909', 2)",
                 "INSERT INTO KORVA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) VALUES (2, 105, 'PEDRO ALVES', '98765432100')",
                 "INSERT INTO KORVA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) VALUES (3, 105, 'MARIA ALVES', '11144477735')"});
        c->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'ANA CONFERENTE', :U)"),
                   db::Params{{QStringLiteral("U"), usuario}});
        cte(101, "A", 1, "123", 70);
        cte(102, "D", 1, "124", 70);
        cte(103, "P", 5, "125", 70);
        cte(104, "A", 1, "126", 71);
        cte(105, "A", 1, "127", 70);
        executa({"UPDATE KORVA_FIS.CTE SET SUBCONTRATADO_ADIANTAMENTO = 1000, CHAVE_ACESSO = '42261211222333000181570010000001231000001230' WHERE ID_CTE = 101",
                 "UPDATE KORVA_FIS.CTE_CARTA_FRETE SET TOTAL_SUBCONTRATACAO = 5000, VALOR_SUBCONTRATACAO = 4800, OUTROS_DESCONTOS = 15 WHERE ID_CTE = 101",
                 "UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET REGISTRO_CIOT = 'CIOT-998877', CARTA_FRETE_SEGURO_VALOR = 20, CARTA_FRETE_PEDAGIO_VALOR = 200, "
                 "VALOR_INSS_SUBCONTRATADO = 100, VALOR_SEST_SENAT_SUBCONTRATADO = 50, VALOR_IRRF_SUBCONTRATADO = 30 WHERE ID_CTE = 101"});
    }
    void executa(std::initializer_list<const char *> sqls)
    {
        for (const char *sql : sqls)
            c->execute(QString::fromUtf8(sql));
    }
    // A CT-e from the company to the supermarket, shipped by the company, with its letter (10 + the id's last
    // digit) and its trip order on trip 5.
    void cte(int id, const char *situacao, int forma, const char *numero, int subcontratado)
    {
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, SERIE, NUMERO_DOCUMENTO, TOMADOR_PAPEL, "
                                  "REMETENTE_ID_ENTIDADE, EXPEDIDOR_ID_ENTIDADE, DESTINATARIO_ID_ENTIDADE, SUBCONTRATADO_ID_ENTIDADE, "
                                  "PRODUTO_PREDOMINANTE, VALOR_TOTAL_CARGA, DATA_EMISSAO) "
                                  "VALUES (:ID, 1, :S, :F, '1', :N, 3, 61, 61, 62, :SUB, 'CARNE BOVINA', 125000.5, :D)"),
                   db::Params{{QStringLiteral("ID"), id},
                              {QStringLiteral("S"), QString::fromLatin1(situacao)},
                              {QStringLiteral("F"), forma},
                              {QStringLiteral("N"), QString::fromLatin1(numero)},
                              {QStringLiteral("SUB"), subcontratado},
                              {QStringLiteral("D"), QDate(2026, 12, 15)}});
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, TOTAL_SUBCONTRATACAO) VALUES (:L, :ID, 1000)"),
                   db::Params{{QStringLiteral("L"), 10 + id % 10}, {QStringLiteral("ID"), id}});
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (:ID, 5, :ID)"),
                   db::Params{{QStringLiteral("ID"), id}});
    }
    void seleciona(const QList<qint64> &ids) { GravaSelecao(*c, 1, ids); }
    int emissoes(int carta)
    {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = :L"),
                         db::Params{{QStringLiteral("L"), carta}})
            .toInt();
    }
    bool marcadaSemValor(const fiscalprint::FolhaDocumento &f, int pagina) { return f.textos(pagina).count(QStringLiteral("Sem Valor")) == 3; }

    // A run whose report output, warnings and second-copy questions are recorded.
    struct Execucao
    {
        std::vector<std::pair<fiscalprint::FolhaDocumento, bool>> saidas;
        QStringList avisos, perguntas;
        RespostaReimpressaoCartaFrete resposta = RespostaReimpressaoCartaFrete::Nao;
    };
    void executaCartaFrete(ImpressaoCartaFrete &run, Execucao &e, bool imprimir)
    {
        run.aviso = [&e](const QString &t) { e.avisos << t; };
        run.perguntaReimpressao = [&e](const QString &t) {
            e.perguntas << t;
            return e.resposta;
        };
        run.saida = [&e](const fiscalprint::FolhaDocumento &f, bool i) { e.saidas.emplace_back(f, i); };
        run.imprimeCartaFrete(imprimir);
    }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
    QString usuario;
};

TEST_F(CartaFreteTest, TheLettersOfTheSelectionWithTheirValuesPartiesAndVehicles)
{
    seleciona({101, 103, 104, 105});
    GravaSelecao(*c, ChaveCartaFreteNova, {101, 103, 104, 105});
    const std::vector<LinhaCartaFrete> cartas = cartasFrete(*c, ChaveCartaFreteNova);
    // 104 is carried by the own fleet; 105 has two drivers.
    ASSERT_EQ(cartas.size(), 4u);
    const LinhaCartaFrete &l = cartas[0];
    EXPECT_EQ(l.idCte, 101);
    EXPECT_EQ(l.sequencialCartaFrete, 11);
    EXPECT_EQ(l.numeroCartaFrete, QStringLiteral("0000000001123"));
    EXPECT_EQ(l.registroCiot, QStringLiteral("CIOT-998877"));
    EXPECT_DOUBLE_EQ(l.saldoReceber, 3600.0);
    EXPECT_DOUBLE_EQ(l.outrosDescontos, 15.0);
    EXPECT_DOUBLE_EQ(l.valorCombinado, 4800.0);
    EXPECT_EQ(l.funcionario, QStringLiteral("ANA CONFERENTE"));
    EXPECT_EQ(l.emitenteLogradouroCompleto, QStringLiteral("RUA DAS INDUSTRIAS - 500"));
    EXPECT_EQ(l.emitenteCepCompleto, QStringLiteral("89200000 - JOINVILLE - SC"));
    // Role 3: the recipient pays, its company name as the trade name.
    EXPECT_EQ(l.tomador.nome, QStringLiteral("SUPERMERCADO NORTE LTDA"));
    EXPECT_EQ(l.tomador.fantasia, QStringLiteral("SUPERMERCADO NORTE LTDA"));
    EXPECT_EQ(l.motorista.nome, QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(l.motoristaRg, QStringLiteral("1234567"));
    EXPECT_EQ(l.motoristaCnh, QStringLiteral("99887766"));
    EXPECT_EQ(l.numeroPis, QStringLiteral("12012012012"));
    EXPECT_EQ(l.subcontratado.nome, QStringLiteral("TRANSPORTES RAPIDO LTDA"));
    EXPECT_EQ(l.notasFiscais, QStringLiteral("000012345,777"));
    EXPECT_EQ(l.quantidade, QStringLiteral("24500 KG"));
    EXPECT_EQ(l.expedidor, QStringLiteral("FRIGORIFICO KORVA LTDA"));
    // The asset's brand, else the description's first 30 characters.
    EXPECT_EQ(l.veiculos[0].marca, QStringLiteral("SCANIA"));
    EXPECT_EQ(l.veiculos[0].placa, QStringLiteral("ABC1D23"));
    EXPECT_EQ(l.veiculos[1].marca, QStringLiteral("SEMIRREBOQUE FRIGORIFICO TRES"));
    EXPECT_TRUE(l.veiculos[2].placa.isEmpty());
    // FS-DA without a CIOT; a CT-e without driver or cargo still gives its letter.
    EXPECT_EQ(cartas[1].idCte, 103);
    EXPECT_TRUE(cartas[1].motorista.nome.isEmpty());
    EXPECT_EQ(cartas[2].idCte, 105);
    EXPECT_EQ(cartas[2].motorista.nome, QStringLiteral("PEDRO ALVES"));
    EXPECT_EQ(cartas[3].motorista.nome, QStringLiteral("MARIA ALVES"));
    // Only the selection: a CT-e in the letter's list but not selected is left out.
    seleciona({103});
    EXPECT_EQ(cartasFrete(*c, ChaveCartaFreteNova).size(), 1u);
}

TEST(CartaFreteRegras, TheLetterNumberAndTheSplitOfTheSelection)
{
    const struct
    {
        const char *serie, *numero, *carta;
    } numeros[] = {{"1", "123", "0000000001123"}, {"0", "5", "0000000000005"}, {"12", "98765", "0000001298765"}};
    for (const auto &n : numeros)
        EXPECT_EQ(numeroCartaFrete(QString::fromLatin1(n.serie), QString::fromLatin1(n.numero)), QString::fromLatin1(n.carta)) << n.serie << n.numero;

    // Normal issue not authorised: refused; another form passes whatever its situation.
    const SeparacaoCartaFrete s = separaCartasFrete({{1, QStringLiteral("D"), QStringLiteral("124"), 1, false},
                                                     {2, QStringLiteral("A"), QStringLiteral("123"), 1, true},
                                                     {3, QStringLiteral("P"), QStringLiteral("125"), 5, false},
                                                     {4, QStringLiteral("A"), QStringLiteral("126"), 1, false}});
    EXPECT_EQ(s.avisos, QStringList{QStringLiteral("O CT-e 124 Não esta com situação Autorizada! Por favor Verifique.")});
    EXPECT_EQ(s.impressas, (QList<qint64>{2}));
    EXPECT_EQ(s.novas, (QList<qint64>{3, 4}));

    LinhaCartaFrete a, b;
    a.numeroCartaFrete = QStringLiteral("0000000000120");
    b.numeroCartaFrete = QStringLiteral("0000000000121");
    EXPECT_EQ(perguntaReimpressaoCartaFrete({a, b, b}), QStringLiteral("Carta Frete  Nº [120, 121] já impressa.\rDeseja reimprimir?"));
}

TEST(CartaFreteRegras, TheNoticesTitlesAndHeaderOfEachLetter)
{
    LinhaCartaFrete comCiot, semCiot;
    comCiot.registroCiot = QStringLiteral("CIOT-1");
    const TextosCartaFrete t1 = textosCartaFrete(comCiot, false);
    const QStringList ciot{QStringLiteral("A T E N Ç Ã O"), QStringLiteral("NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS"), QStringLiteral("REGISTRO NO CIOT: CIOT-1")};
    EXPECT_EQ(t1.memo1, ciot);
    EXPECT_EQ(t1.memo2, ciot);
    EXPECT_EQ(t1.memo3, ciot);
    EXPECT_EQ(t1.contrato, QStringLiteral("CONTRATO DE TRANSPORTES"));
    EXPECT_EQ(t1.rodoviario, QStringLiteral("RODOVIÁRIO DE BENS"));
    EXPECT_TRUE(t1.cabecalhoVisivel);
    EXPECT_TRUE(t1.contratoVisivel);

    const TextosCartaFrete t2 = textosCartaFrete(semCiot, false);
    EXPECT_EQ(t2.memo3, (QStringList{QStringLiteral("A T E N Ç Ã O"), QStringLiteral("VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS"),
                                     QStringLiteral("EM ATÉ 10 DIAS DA EMISSÃO")}));
    EXPECT_EQ(t2.memo1, (QStringList{QStringLiteral("A T E N Ç Ã O"), QStringLiteral("NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"),
                                     QStringLiteral("PLACA E DADOS DO MOTORISTA")}));
    EXPECT_EQ(t2.memo2, (QStringList{QStringLiteral("A T E N Ç Ã O"), QStringLiteral("NÃO VALE PARA RECEBIMENTO DE FRETE")}));
    EXPECT_EQ(t2.contrato, QStringLiteral("CARTA FRETE"));
    EXPECT_TRUE(t2.rodoviario.isEmpty());

    // A carrier without the company header: kept only with a CIOT, the contract title hidden in both.
    EXPECT_TRUE(textosCartaFrete(comCiot, true).cabecalhoVisivel);
    EXPECT_FALSE(textosCartaFrete(comCiot, true).contratoVisivel);
    EXPECT_FALSE(textosCartaFrete(semCiot, true).cabecalhoVisivel);
    EXPECT_FALSE(textosCartaFrete(semCiot, true).contratoVisivel);
}

// A preview shows the new letter without recording it; the print that follows is the first copy, recorded
// once per letter; a later print by a user without the right is marked "Sem Valor" and adds no record.
TEST_F(CartaFreteTest, APreviewRecordsNothingAndThePrintIsTheFirstCopy)
{
    seleciona({101, 102, 103});
    ImpressaoCartaFrete run(*c);
    {
        Execucao e;
        executaCartaFrete(run, e, false);
        EXPECT_EQ(e.avisos, QStringList{QStringLiteral("O CT-e 124 Não esta com situação Autorizada! Por favor Verifique.")});
        ASSERT_EQ(e.saidas.size(), 1u);
        EXPECT_FALSE(e.saidas[0].second);
        ASSERT_EQ(e.saidas[0].first.paginas(), 2);
        EXPECT_FALSE(marcadaSemValor(e.saidas[0].first, 0));
        EXPECT_EQ(emissoes(11) + emissoes(13), 0);
    }
    {
        Execucao e;
        executaCartaFrete(run, e, true);
        ASSERT_EQ(e.saidas.size(), 1u);
        EXPECT_TRUE(e.saidas[0].second);
        EXPECT_FALSE(marcadaSemValor(e.saidas[0].first, 0));
        EXPECT_FALSE(marcadaSemValor(e.saidas[0].first, 1));
        EXPECT_TRUE(e.perguntas.isEmpty());
        EXPECT_EQ(emissoes(11), 1);
        EXPECT_EQ(emissoes(13), 1);
        EXPECT_EQ(run.novas().size(), 2u);
    }
    const db::ResultSet registro = c->query(QStringLiteral("SELECT USUARIO, DATA FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = 11"));
    EXPECT_EQ(registro.value(0, 0).toString(), usuario);
    EXPECT_TRUE(registro.value(0, 1).toDateTime().isValid());
    {
        // Issued now: without the right, at once, marked and not recorded.
        Execucao e;
        executaCartaFrete(run, e, true);
        ASSERT_EQ(e.saidas.size(), 1u);
        EXPECT_TRUE(e.perguntas.isEmpty());
        EXPECT_TRUE(marcadaSemValor(e.saidas[0].first, 0));
        EXPECT_TRUE(marcadaSemValor(e.saidas[0].first, 1));
        EXPECT_EQ(emissoes(11), 1);
        EXPECT_TRUE(run.novas().empty());
        EXPECT_EQ(run.impressas().size(), 2u);
    }
}

TEST_F(CartaFreteTest, TheSecondCopyOfAUserWithTheRight)
{
    c->execute(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETROS_USUARIO_2VIA (USUARIO) VALUES (:U)"), db::Params{{QStringLiteral("U"), usuario}});
    seleciona({101});
    ImpressaoCartaFrete run(*c);
    Execucao primeira;
    executaCartaFrete(run, primeira, true);
    ASSERT_EQ(emissoes(11), 1);

    const struct
    {
        RespostaReimpressaoCartaFrete resposta;
        bool imprime, semValor;
        int emissoes;
    } casos[] = {
        {RespostaReimpressaoCartaFrete::Nao, false, false, 1},
        {RespostaReimpressaoCartaFrete::Rascunho, true, true, 1},
        {RespostaReimpressaoCartaFrete::Definitiva, true, false, 2},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(int(caso.resposta));
        Execucao e;
        e.resposta = caso.resposta;
        executaCartaFrete(run, e, true);
        EXPECT_EQ(e.perguntas, QStringList{QStringLiteral("Carta Frete  Nº [1123] já impressa.\rDeseja reimprimir?")});
        ASSERT_EQ(e.saidas.size(), caso.imprime ? 1u : 0u);
        if (caso.imprime) {
            EXPECT_EQ(marcadaSemValor(e.saidas[0].first, 0), caso.semValor);
        }
        EXPECT_EQ(emissoes(11), caso.emissoes);
    }
}

// One run with a letter with a CIOT and one without, of a carrier that wants no company header: each letter
// gets its own notices and header.
TEST_F(CartaFreteTest, TheTextsAndTheHeaderAreDecidedPerLetter)
{
    executa({"INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, RETIRAR_CABECALHO_CARTA_FRETE) VALUES (9, 61, 1)"});
    seleciona({101, 103});
    ImpressaoCartaFrete run(*c);
    Execucao e;
    executaCartaFrete(run, e, false);
    ASSERT_EQ(e.saidas.size(), 1u);
    const fiscalprint::FolhaDocumento &f = e.saidas[0].first;
    ASSERT_EQ(f.paginas(), 2);
    const QStringList comCiot = f.textos(0), semCiot = f.textos(1);
    EXPECT_EQ(comCiot.count(QStringLiteral("REGISTRO NO CIOT: CIOT-998877")), 3);
    EXPECT_TRUE(comCiot.contains(QStringLiteral("Endereço: RUA DAS INDUSTRIAS - 500")));
    EXPECT_TRUE(comCiot.contains(QStringLiteral("ADIANTAMENTO DE FRETE")));
    EXPECT_TRUE(comCiot.contains(QStringLiteral("RODOVIÁRIO DE BENS")));
    EXPECT_FALSE(comCiot.contains(QStringLiteral("CONTRATO DE TRANSPORTES")));
    EXPECT_FALSE(semCiot.contains(QStringLiteral("REGISTRO NO CIOT: CIOT-998877")));
    EXPECT_TRUE(semCiot.contains(QStringLiteral("EM ATÉ 10 DIAS DA EMISSÃO")));
    EXPECT_FALSE(semCiot.contains(QStringLiteral("Endereço: RUA DAS INDUSTRIAS - 500")));
    EXPECT_FALSE(semCiot.contains(QStringLiteral("MOTORISTA")));
    EXPECT_FALSE(semCiot.contains(QStringLiteral("CARTA FRETE")));

    // Without the carrier's parameter the letter keeps the whole header and its title.
    executa({"DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 9"});
    ImpressaoCartaFrete outro(*c);
    Execucao e2;
    executaCartaFrete(outro, e2, false);
    const QStringList completo = e2.saidas.at(0).first.textos(1);
    EXPECT_TRUE(completo.contains(QStringLiteral("Endereço: RUA DAS INDUSTRIAS - 500")));
    EXPECT_TRUE(completo.contains(QStringLiteral("CARTA FRETE")));
    EXPECT_TRUE(completo.contains(QStringLiteral("MOTORISTA")));
}

TEST_F(CartaFreteTest, TheLetterPrintedToPdfAndReadBack)
{
    seleciona({101});
    ImpressaoCartaFrete run(*c);
    Execucao e;
    executaCartaFrete(run, e, false);
    ASSERT_EQ(e.saidas.size(), 1u);
    EXPECT_EQ(run.relatorio().logotipoTag(), 1);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("carta.pdf"));
    ASSERT_TRUE(test::gravaPdf(arquivo, e.saidas[0].first.pdf()));
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    const QStringList paginas = reporttest::pdfPages(arquivo);
    ASSERT_EQ(paginas.size(), 1);
    for (const char *t : {"ADIANTAMENTO DE FRETE", "MOTORISTA", "0000000001123", "REGISTRO NO CIOT: CIOT-998877", "3.600,00", "TRANSPORTES RAPIDO LTDA",
                          "ABC1D23", "Reimpresso por: ANA CONFERENTE"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t;
    const QImage imagem(reporttest::renderFirstPage(arquivo, QStringLiteral("carta-frete-p1")));
    ASSERT_FALSE(imagem.isNull());
    // Three sections drawn: dark pixels in each third of the page.
    for (int s = 0; s < 3; ++s)
        EXPECT_GT(test::pixelsEscuros(imagem, imagem.height() * s / 3, imagem.height() * (s + 1) / 3), 100) << s;
}

// The entry invoices of a run: a new letter always reaches the package; an issued one only when no entry
// invoice has its letter.
TEST_F(CartaFreteTest, TheEntryInvoicesOfTheLetters)
{
    seleciona({101, 103});
    ImpressaoCartaFrete run(*c);
    Execucao e;
    executaCartaFrete(run, e, true);
    geraNotaEntradaCartaFrete(*c, run.novas(), run.impressas());
    const auto notas = [&](int carta) {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = :L"), db::Params{{QStringLiteral("L"), carta}})
            .toInt();
    };
    EXPECT_EQ(notas(11), 1);
    EXPECT_EQ(notas(13), 1);
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 11")).toDouble(), 5000.0);

    // Both issued now; 103's invoice removed: only 103 gets one again.
    executa({"DELETE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 13"});
    Execucao e2;
    executaCartaFrete(run, e2, true);
    ASSERT_TRUE(run.novas().empty());
    geraNotaEntradaCartaFrete(*c, run.novas(), run.impressas());
    EXPECT_EQ(notas(11), 1);
    EXPECT_EQ(notas(13), 1);
}

} // namespace
