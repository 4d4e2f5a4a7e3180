/*
 * Drives the import of NF-e and CT-e XML against a seeded database and compares the resulting
 * header fields, title rows, related documents and dialogs with literal values. An import goes
 * through SetXML, ExecutaWS and then CarregaDadosNotaFiscal; a category set afterwards takes
 * effect through geraTitulosAutomaticos, which may rebuild the titles. The fixture helpers stop
 * after ExecutaWS, so a test can still choose the category, the freight setting and the scripted
 * dialog answers before the load reads them. Tests share state through the rows SetUp inserts and
 * through KORVA.CLAUSULA_IN, where key 1 holds the advances already taken. The instalment
 * arithmetic, the number and date readers and the access key check are free functions and are
 * tested without the database fixture.
 */
#include "xml_import/core/ImportacaoXml.h"

#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace korva;
using namespace korva::xml_import;

namespace {

QByteArray fixture(const char *nome)
{
    return test::documentoImportacao(nome);
}

// An access key has 44 positions: state 41, year and month 2603, the issuer's 14-digit CNPJ, model
// 55, series 001, number 000004567, emission type 1, code 00004567 and check digit 0. This one is
// stored on entry invoice 501, so a CT-e that transports it finds that invoice.
const QString kChaveNFe = QStringLiteral("41260311444777000161550010000045671000045670");
// Same issuer and month but number 000009999, and SetUp inserts no invoice with it. A lookup
// fails, and what the import shows for it (number 9999, series 001, model 55) can come only from
// the key.
const QString kChaveNaoLancada = QStringLiteral("41260311444777000161550010000099991000099995");

// Company 1 in SC. The NF-e issuer: entity 50 (PR), supplier 701, a manufacturer, not in the simple
// regime, with one settled advance of 100.00 whose number is longer than a title number. The carrier:
// entity 60 (SC, simple regime), supplier 702, with a freight rule of three instalments of 33.33 % and
// criterion "S". The NF-e is already an entry invoice (key 501), as the CT-e's first transported document.
class CargaImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first; the inserts below go through the connection it belongs with,
        // and the later rows refer to supplier 701 and entity 60 by their numbers, so company,
        // issuer and carrier are registered before them.
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn(), QStringLiteral("SERRA AZUL (CADASTRO)"));
        test::cadastraTransportadora(conn());
        // DATA_BAIXA is filled in, which is what makes this advance settled and lets the import
        // accept it; a test that needs an unsettled one sets the column to null. The number
        // ADTO-2026-001 has 13 characters, so the cut to 7 is visible in the titles.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                            "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, SITUACAO_APROVACAO, DATA_BAIXA) "
                            "VALUES (9001, 1, 701, 'ADTO-2026-001', :E, :V, 100.00, 'A', 'A', :B)"),
             {{QStringLiteral("E"), QDate(2026, 2, 1)}, {QStringLiteral("V"), QDate(2026, 2, 10)}, {QStringLiteral("B"), QDate(2026, 2, 10)}});
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '55', 'NF-e', 1)"));
        // The total of 907.50 and the date of 5 March equal those in the NF-e file. The CT-e test
        // expects them back in the related documents, read from this row and not from the CT-e,
        // which carries just the key.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, "
                            "ESPECIE, SITUACAO, DATA_EMISSAO, VALOR_TOTAL, CHAVE_ACESSO_NFE, ID_MODELO_DOCUMENTO_EFD) "
                            "VALUES (501, 1, 701, 4567, '1', 'NFE', 'F', :D, 907.50, :K, 9)"),
             {{QStringLiteral("D"), QDate(2026, 3, 5)}, {QStringLiteral("K"), kChaveNFe}});
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, FRETE) VALUES (5, 'FRETES', 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_REGRAS (ID_TRANSP_PARAMETROS_REGRAS, DESCRICAO, CRITERIO_APROVACAO_PARCELAS) VALUES (3, 'TRES VEZES', 'S')"));
        // Instalments 1, 2 and 3 fall due after 30, 60 and 90 days. Three times 33.33 % is 99.99
        // %, so on a freight of 100.00 one cent is left over and the last title must take it.
        for (int n : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                                "PERCENTUAL, DIAS_VENCIMENTO) VALUES (:I, 3, :N, 33.33, :D)"),
                 {{QStringLiteral("I"), 30 + n}, {QStringLiteral("N"), n}, {QStringLiteral("D"), 30 * n}});
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ID_TRANSP_PARAMETROS_REGRAS) "
                            "VALUES (1, 60, 'TRANSPORTES RIO NEGRO LTDA', 3)"));
        // setConfigFrete is an UPDATE, which changes nothing in an empty table. The row is
        // therefore added when there is none, and an existing one is kept so that the table does
        // not end up with two.
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }

    // Takes a file name, while importaTexto takes the XML itself, for tests that alter the
    // document before importing it.
    std::unique_ptr<ImportacaoXml> importa(const char *arquivo, const char *especie) { return importaTexto(fixture(arquivo), especie); }
    // Runs the import up to the point where the document is accepted, not loaded:
    // CarregaDadosNotaFiscal is left to the test. SetXML must come before ExecutaWS, which checks
    // the text against the kind asked for and throws ErroDocumentoXml on a mismatch, so a refused
    // document never gets out of this helper as an object.
    std::unique_ptr<ImportacaoXml> importaTexto(const QByteArray &texto, const char *especie)
    {
        auto m = std::make_unique<ImportacaoXml>();
        m->CodigoEmpresa = 1;
        m->nEspecie = QString::fromLatin1(especie);
        m->SetXML(texto);
        m->ExecutaWS(m->nEspecie);
        return m;
    }

    static std::vector<QStringList> linhas(dataset::DataSet &t, const QStringList &campos) { return test::linhasTabela(t, campos); }

    // The setting works together with the category: the carrier's rule gives the titles when this
    // is 1 and SeqCategoriaEntrada is the freight category 5. The import reads it while loading or
    // rebuilding, so a change shows in the titles only after the next such call.
    void setConfigFrete(int valor) { exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_FECHAMENTO_FIN_FRETE = :V"), {{QStringLiteral("V"), valor}}); }

    // The order of these names is the order of the columns in the expected rows below; moving one
    // means moving the values in each test that uses the list.
    const QStringList camposTitulo{QStringLiteral("Valor"),      QStringLiteral("NumeroDuplicata"), QStringLiteral("DataVencimento"),
                                   QStringLiteral("Fornecedor"), QStringLiteral("RazaoSocial"),     QStringLiteral("Sequencial"),
                                   QStringLiteral("Aprovado"),   QStringLiteral("Adiantamento"),    QStringLiteral("AdiantamentoDescricao")};
};

TEST_F(CargaImportacaoTest, NFeLoadsHeaderPartnerAdvanceAndInstalments)
{
    auto m = importa("nfe_tres_itens.xml", "NFE");
    // Snapshot of the parsed document before the load, compared again at the end to show that
    // reading fields adds no nodes and alters no text.
    const QByteArray antes = m->documento().toXml();
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // The answer has to be queued before the load, because the question is asked in the middle of
    // CarregaDadosNotaFiscal. With a single advance the text is in the singular; with several the
    // import asks a different question.
    dialogs.answer(core::mrYes, QStringLiteral("Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja adicionar esse título na Nota Entrada?"));
    m->CarregaDadosNotaFiscal();

    // The strings are copied here, so the list has to be built after the load. Amounts keep the
    // document's decimal point, while dates are turned into dd/mm/yyyy. The figures agree with
    // each other: 900.00 of products + 10.00 freight + 2.50 expenses - 5.00 discount = 907.50.
    const std::vector<std::pair<QString, QString>> cabecalho = {
        {m->vTipoDocumentoXML, QStringLiteral("NFe")},
        {m->CNPJEmitente, QStringLiteral("11444777000161")},
        {m->ChaveAcessoNFe, QStringLiteral("NFe") + kChaveNFe},
        {m->DataEmissao, QStringLiteral("05/03/2026")},
        {m->NumeroNota, QStringLiteral("4567")},
        {m->Serie, QStringLiteral("1")},
        {m->Especie, QStringLiteral("55")},
        {m->DespesasAcessorias, QStringLiteral("2.50")},
        {m->ValorTotal, QStringLiteral("907.50")},
        {m->Descontos, QStringLiteral("5.00")},
        {m->TotalProdutos, QStringLiteral("900.00")},
        {m->ValorIPINota, QStringLiteral("0.00")},
        {m->ValorFrete, QStringLiteral("10.00")},
        {m->SubstituicaoICMS, QStringLiteral("0.00")},
        {m->PesoBruto, QStringLiteral("21.750")}, // the last volume's
        {m->EspVol, QStringLiteral("FARDO")},
        {m->PesoLiquido, QStringLiteral("20.500")},
        {m->PlacaTransporte, QStringLiteral("ABC1D23")},
        {m->UFTransportadora, QStringLiteral("PR")},
        {m->UF, QStringLiteral("PR")},
        {m->NomeParceiro, QStringLiteral("EMBALAGENS SERRA AZUL LTDA")},
        {m->UfDestinatario, QStringLiteral("SC")},
        {m->EnquadramentoFornecedorDescricao, QStringLiteral("Nulo")},
        {m->EnquadramentoClienteDescricao, QStringLiteral("Nulo")},
    };
    for (const auto &[lido, esperado] : cabecalho)
        EXPECT_EQ(lido, esperado);
    EXPECT_EQ(m->codFornec, 701);
    EXPECT_EQ(m->codigo_fornecedor, 701);
    EXPECT_EQ(m->IdEntidade, 50);
    EXPECT_EQ(m->NaturezaEstabelecimento, 2);
    EXPECT_DOUBLE_EQ(m->nValotTotalNF, 907.50);
    EXPECT_TRUE(m->Confere);
    EXPECT_TRUE(m->RxMemoryData.IsEmpty()); // the grid waits for the category

    // The advance (its number cut to 7) and the three dup, the advance taken from the first only: the
    // titles add up to the document total.
    const std::vector<QStringList> esperado = {
        {"100.00", "ADTO-20", "10/02/2026", "701.00", "EMBALAGENS SERRA AZUL LTDA", "9001", "1", "1", "Adiantamento"},
        {"202.50", "001", "05/04/2026", "701.00", "EMBALAGENS SERRA AZUL LTDA", "1", "0", "0", ""},
        {"302.50", "002", "05/05/2026", "701.00", "EMBALAGENS SERRA AZUL LTDA", "2", "0", "0", ""},
        {"302.50", "003", "05/06/2026", "701.00", "EMBALAGENS SERRA AZUL LTDA", "3", "0", "0", ""},
    };
    // Each dup is 302.50 in the document. The advance of 100.00 comes off the first, giving
    // 202.50, and 100.00 + 202.50 + 302.50 + 302.50 = 907.50. The advance row keeps its own title
    // key 9001 as Sequencial, whereas the instalments are numbered 1 to 3.
    EXPECT_EQ(linhas(m->RxMTitulos, camposTitulo), esperado);
    EXPECT_DOUBLE_EQ(m->retornaTotalAdiantamento(), 100.0);
    // The advance taken is kept under key 1, so the picker no longer offers it.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 9001);
    EXPECT_TRUE(m->titulosAdiantamento().empty());
    // Reads never touch the document.
    EXPECT_EQ(m->documento().toXml(), antes);
    EXPECT_FALSE(m->documento().isModified());
    // XML() gives back the received bytes exactly, not a re-serialised tree, so even the white
    // space must match the file.
    EXPECT_EQ(m->XML(), fixture("nfe_tres_itens.xml"));
}

TEST_F(CargaImportacaoTest, AdvanceDeclinedOrUnsettled)
{
    {
        // The inner block destroys this import and its dialog script before the second pair is
        // created, so the two halves do not share answers or title rows.
        auto m = importa("nfe_tres_itens.xml", "NFE");
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        dialogs.answer(core::mrNo);
        m->CarregaDadosNotaFiscal();
        // With the advance declined nothing is deducted: the three titles stay at 302.50, and 3 x
        // 302.50 is again the document total of 907.50.
        EXPECT_EQ(linhas(m->RxMTitulos, {QStringLiteral("Valor"), QStringLiteral("Sequencial")}),
                  (std::vector<QStringList>{{"302.50", "1"}, {"302.50", "2"}, {"302.50", "3"}}));
    }
    // An advance not settled is refused on the one-title path with the picker's error; the load goes on and
    // builds the document's own instalments, whole.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = NULL"));
    auto m = importa("nfe_tres_itens.xml", "NFE");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::mrYes, QStringLiteral("Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja adicionar esse título na Nota Entrada?"));
    // The refusal quotes the full number ADTO-2026-001; the cut to 7 characters belongs to the
    // title row, not to the messages.
    dialogs.answer(core::mrOk, QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (ADTO-2026-001) para poder "
                                              "inclui-lo nos Vencimentos desta Nota!"));
    // The refusal must not leave the load as an exception: had it done so, the instalments checked
    // below would not have been built.
    ASSERT_NO_THROW(m->CarregaDadosNotaFiscal());
    // No answer left over means that both the question and the refusal were really shown. Without
    // this check a load that skipped the advance would pass on the same three rows.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(m->Confere);
    EXPECT_EQ(linhas(m->RxMTitulos, {QStringLiteral("Valor"), QStringLiteral("Adiantamento"), QStringLiteral("Sequencial")}),
              (std::vector<QStringList>{{"302.50", "0", "1"}, {"302.50", "0", "2"}, {"302.50", "0", "3"}}));
    // A refused advance leaves no entry under key 1, so it is not hidden from the picker and can
    // be chosen once it has been settled.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 0);
}

TEST_F(CargaImportacaoTest, CTeWithToma4AndIcms20)
{
    auto m = importa("cte_toma4_icms20.xml", "CTE");
    const QByteArray antes = m->documento().toXml();
    // No answer is queued: the carrier has no advance, so loading this CT-e is expected to ask
    // nothing.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m->CarregaDadosNotaFiscal();

    // The tax fields fit together: a reduction of 40.00 % leaves 60.00 of the 100.00 service as
    // the base, and 12.00 % of 60.00 is 7.20. Unlike an NF-e, the CT-e leaves expenses and gross
    // weight at the text "0" and the vehicle plate empty.
    const std::vector<std::pair<QString, QString>> cabecalho = {
        {m->vTipoDocumentoXML, QStringLiteral("CTe")},
        {m->CNPJEmitente, QStringLiteral("22333444000172")},
        {m->ChaveAcessoNFe, QStringLiteral("42260322333444000172570010000008811000008818")}, // without "CTe"
        {m->DataEmissao, QStringLiteral("07/03/2026")},
        {m->NumeroNota, QStringLiteral("881")},
        {m->Serie, QStringLiteral("1")},
        {m->Especie, QStringLiteral("57")},
        {m->ValorTotal, QStringLiteral("100.00")},
        {m->valorServico, QStringLiteral("100.00")},
        {m->cMunicipioOrigem, QStringLiteral("4106902")},
        {m->cMunicipioDestino, QStringLiteral("4205407")},
        {m->DespesasAcessorias, QStringLiteral("0")},
        {m->PesoBruto, QStringLiteral("0")},
        {m->PlacaTransporte, QString()},
        {m->TomadorServico, QStringLiteral("4")},
        {m->CNPJTomador, QStringLiteral("11222333000181")},
        {m->GrupoICMSCTe, QStringLiteral("ICMS20")},
        {m->CstICMS, QStringLiteral("20")},
        {m->BaseICMS, QStringLiteral("60.00")},
        {m->AliquotaICMS, QStringLiteral("12.00")},
        {m->ValorICMS, QStringLiteral("7.20")},
        {m->AliquotaICMSReducao, QStringLiteral("40.00")},
        {m->UF, QStringLiteral("SC")},
        {m->EnquadramentoFornecedorDescricao, QStringLiteral("Simples Nacional")},
        {m->EnquadramentoClienteDescricao, QStringLiteral("Simples Nacional")},
    };
    for (const auto &[lido, esperado] : cabecalho)
        EXPECT_EQ(lido, esperado);
    EXPECT_EQ(m->codFornec, 702);
    // The titles came from the document and not from the carrier's rule, so the user may change
    // them.
    EXPECT_TRUE(m->titulosEditaveis);
    // No category yet: the billing group's fat gives the one title.
    EXPECT_EQ(linhas(m->RxMTitulos, camposTitulo),
              (std::vector<QStringList>{{"100.00", "881", "07/03/2026", "702.00", "TRANSPORTES RIO NEGRO LTDA", "1", "0", "0", ""}}));
    // The transported NF-e: the first is the company's entry invoice 501, the second is not found and is
    // described from its key.
    const QStringList campos{QStringLiteral("chaveacesso"), QStringLiteral("tipo_doc"),        QStringLiteral("Nota"),
                             QStringLiteral("serie"),       QStringLiteral("Mod"),             QStringLiteral("especie"),
                             QStringLiteral("DataEmissao"), QStringLiteral("Valor"),           QStringLiteral("sequencial_nota"),
                             QStringLiteral("situacao"),    QStringLiteral("NotaNaoEncontrada")};
    // The two rows show which source was used. The found invoice gives its stored series "1", kind
    // "NFE", date and value; the other gives the key's three-digit series "001", kind "NFe", no
    // date or value and sequence 0.00, with NotaNaoEncontrada set to 1.
    EXPECT_EQ(linhas(m->RxMemoryDocRelacionados, campos),
              (std::vector<QStringList>{{kChaveNFe, "Entrada", "4567.00", "1", "55", "NFE", "05/03/2026", "907.50", "501.00", "F", "0"},
                                        {kChaveNaoLancada, "Não Encon.", "9999.00", "001", "55", "NFe", "", "", "0.00", "", "1"}}));
    EXPECT_EQ(m->documento().toXml(), antes);
}

TEST_F(CargaImportacaoTest, CTeComplementWithToma3AndSimplesNacional)
{
    auto m = importa("cte_toma3_icmssn_complemento.xml", "CTE");
    const QByteArray antes = m->documento().toXml();
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m->CarregaDadosNotaFiscal();
    // With toma3 the payer is one of the parties already in the document and is given by a code
    // alone, so CNPJTomador stays empty; with toma4 in the test above the payer's own CNPJ is
    // read.
    EXPECT_EQ(m->TomadorServico, QStringLiteral("3"));
    EXPECT_EQ(m->CNPJTomador, QString());
    EXPECT_EQ(m->GrupoICMSCTe, QStringLiteral("ICMSSN"));
    EXPECT_EQ(m->CstICMS, QStringLiteral("90"));
    // The ICMSSN group has no base or amount. They stay empty rather than "0", which keeps "not
    // stated" apart from a tax of zero.
    EXPECT_EQ(m->BaseICMS, QString());
    EXPECT_EQ(m->ValorICMS, QString());
    EXPECT_EQ(m->ValorTotal, QStringLiteral("35.40"));
    // No billing group: no title.
    EXPECT_TRUE(m->RxMTitulos.IsEmpty());
    // Both complemented CT-e, not found among the company's invoices.
    EXPECT_EQ(linhas(m->RxMemoryDocRelacionados, {QStringLiteral("chaveacesso"), QStringLiteral("especie"), QStringLiteral("Nota"),
                                                  QStringLiteral("serie"), QStringLiteral("Mod"), QStringLiteral("tipo_doc")}),
              (std::vector<QStringList>{{"42260222333444000172570010000007001000007001", "CTe", "700.00", "001", "57", "Não Encon."},
                                        {"42260222333444000172570010000007011000007012", "CTe", "701.00", "001", "57", "Não Encon."}}));
    EXPECT_EQ(m->documento().toXml(), antes);
}

TEST_F(CargaImportacaoTest, CarrierRuleGivesFreightTitles)
{
    // Setting and category are both in place before the load, so CarregaDadosNotaFiscal itself
    // applies the carrier's rule and no later rebuild is needed.
    setConfigFrete(1);
    auto m = importa("cte_toma4_icms20.xml", "CTE");
    m->SeqCategoriaEntrada = 5;
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m->CarregaDadosNotaFiscal();
    EXPECT_FALSE(m->titulosEditaveis);
    // The issue date is 7 March 2026: 30, 60 and 90 days later are 6 April, 6 May and 5 June. The
    // last value is 100.00 - 33.33 - 33.33 = 33.34. Built by the load, the titles count from 1;
    // built by geraTitulosAutomaticos they count from 0.
    EXPECT_EQ(linhas(m->RxMTitulos, {QStringLiteral("Valor"), QStringLiteral("NumeroDuplicata"), QStringLiteral("DataVencimento"),
                                     QStringLiteral("Aprovado"), QStringLiteral("Sequencial")}),
              (std::vector<QStringList>{{"33.33", "881", "06/04/2026", "1", "1"},
                                        {"33.33", "881", "06/05/2026", "0", "2"},
                                        {"33.34", "881", "05/06/2026", "0", "3"}}));
}

// While the carrier's rule gives the titles, the grid's add and delete change nothing; without it they add a
// title of value 0 numbered "0" and delete the current one.
TEST_F(CargaImportacaoTest, CarrierRuleLocksTheTitlesAgainstAddAndDelete)
{
    setConfigFrete(1);
    auto m = importa("cte_toma4_icms20.xml", "CTE");
    m->SeqCategoriaEntrada = 5;
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m->CarregaDadosNotaFiscal();
    // Makes sure there are rows to protect; on an empty grid the delete below would return false
    // for another reason.
    ASSERT_EQ(m->RxMTitulos.RecordCount(), 3);
    EXPECT_FALSE(m->insereTitulo());
    EXPECT_FALSE(m->excluiTitulo());
    EXPECT_EQ(m->RxMTitulos.RecordCount(), 3);

    setConfigFrete(0);
    // Changing the setting alone does not unlock the grid. This call reads it again, replaces the
    // three rule titles with the billing group's one title and makes the rows editable.
    m->geraTitulosAutomaticos();
    ASSERT_EQ(m->RxMTitulos.RecordCount(), 1);
    EXPECT_TRUE(m->insereTitulo());
    // The added row takes its supplier, name and issue date as due date from the loaded CT-e, with
    // value 0.00 and number "0" left for the user to fill in. Both rows have Sequencial 0, so that
    // column does not tell them apart.
    EXPECT_EQ(linhas(m->RxMTitulos, camposTitulo),
              (std::vector<QStringList>{{"100.00", "881", "07/03/2026", "702.00", "TRANSPORTES RIO NEGRO LTDA", "0", "0", "0", ""},
                                        {"0.00", "0", "07/03/2026", "702.00", "TRANSPORTES RIO NEGRO LTDA", "0", "0", "0", ""}}));
    EXPECT_TRUE(m->excluiTitulo());
    EXPECT_TRUE(m->excluiTitulo());
    // On an empty grid the delete reports false instead of throwing, so a caller can tell that
    // nothing was removed.
    EXPECT_FALSE(m->excluiTitulo()) << "nothing left to delete";
}

TEST_F(CargaImportacaoTest, ConfirmedCategoryRebuildsTheCTeTitlesFromScratch)
{
    auto m = importa("cte_toma4_icms20.xml", "CTE");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m->CarregaDadosNotaFiscal(); // no category yet: the billing group's title
    ASSERT_EQ(m->RxMTitulos.RecordCount(), 1);
    EXPECT_TRUE(m->titulosEditaveis);
    // Written straight into the dataset and not through insereTitulo, so the grid holds two rows,
    // 100.00 and 5.00, when the rebuild starts.
    m->RxMTitulos.Append(); // a title the user added
    m->RxMTitulos.FieldByName(QStringLiteral("Valor")).SetValue(5.0);
    m->RxMTitulos.Post();

    // The freight category with the carrier's rule: the user's title is gone, the rule's three stand, locked.
    setConfigFrete(1);
    m->SeqCategoriaEntrada = 5;
    m->geraTitulosAutomaticos();
    EXPECT_FALSE(m->titulosEditaveis);
    EXPECT_EQ(linhas(m->RxMTitulos, {QStringLiteral("Valor"), QStringLiteral("Aprovado")}),
              (std::vector<QStringList>{{"33.33", "1"}, {"33.33", "0"}, {"33.34", "0"}}));

    // Without the rule again: the billing group's title, editable.
    setConfigFrete(0);
    // A second rebuild also starts from an empty grid: one row remains, not the three rule titles
    // plus one.
    m->geraTitulosAutomaticos();
    EXPECT_TRUE(m->titulosEditaveis);
    EXPECT_EQ(m->RxMTitulos.RecordCount(), 1);
}

TEST_F(CargaImportacaoTest, ConfirmedCategoryLeavesTheNFeTitlesAlone)
{
    auto m = importa("nfe_tres_itens.xml", "NFE");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::mrYes); // the issuer's advance is taken: a rebuild would drop it
    m->CarregaDadosNotaFiscal();
    const int titulos = m->RxMTitulos.RecordCount();
    // The grid must hold more than one row here, namely the advance and the instalments. With just
    // one, an unwanted rebuild that also ended in a single title would go unnoticed.
    ASSERT_GT(titulos, 1);
    m->SeqCategoriaEntrada = 5;
    // For an NF-e this call leaves the rows as they are, even with the freight category chosen.
    // Titles from an NF-e include an advance the user agreed to, and that answer cannot be read
    // again from the XML.
    m->geraTitulosAutomaticos();
    EXPECT_EQ(m->RxMTitulos.RecordCount(), titulos);
}

TEST(ParcelasTransportadora, SharesRoundingAndApproval)
{
    const QDate emissao(2026, 3, 7);
    // Each rule is the instalment number, its percentage and the days from the issue date to the
    // due date.
    const std::vector<RegraParcelaFrete> tres = {{1, 33.33, 30}, {2, 33.33, 60}, {3, 33.33, 90}};
    // Each instalment but the last is its percentage of the base, rounded to cents; the last is
    // the base less those before it, whatever its own percentage. With 200.00 and 45 % twice that
    // is 90.00 and then 110.00. With 0.15 and 50 % twice, 0.075 rounds to 0.08 and 0.07 remains. A
    // result of 0 gives no title, so there can be fewer titles than rules.
    struct Caso
    {
        const char *titulo;
        double base;
        std::vector<RegraParcelaFrete> regras;
        // Value and approval of each title. Only the first instalment can be approved, and not
        // when it is also the last. When the first has a share of 0 it disappears and its approval
        // is not passed on: the remaining 100.00 is unapproved.
        std::vector<std::pair<double, bool>> esperado;
    } casos[] = {
        {"the last takes the rest of the rounding, the first is approved", 100.00, tres, {{33.33, true}, {33.33, false}, {33.34, false}}},
        {"percentages short of 100: the last takes the missing 10 % too", 200.00, {{1, 45, 10}, {2, 45, 20}}, {{90.00, true}, {110.00, false}}},
        {"the first already reach the total: the last gives no title", 50.00, {{1, 100, 10}, {2, 10, 20}}, {{50.00, true}}},
        {"half a cent rounds away from zero", 0.15, {{1, 50, 0}, {2, 50, 0}}, {{0.08, true}, {0.07, false}}},
        {"a share of 0 gives no title", 100.00, {{1, 0, 10}, {2, 100, 20}}, {{100.00, false}}},
        {"a single instalment takes the whole and is not approved", 80.00, {{1, 100, 10}}, {{80.00, false}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        const auto p = parcelasTransportadora(c.base, c.regras, emissao);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(p.size(), c.esperado.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_DOUBLE_EQ(p[i].valor, c.esperado[i].first);
            EXPECT_EQ(p[i].aprovado, c.esperado[i].second);
        }
    }
    // 90 days are counted on the calendar: 24 to the end of March, 30 in April, 31 in May and 5 in
    // June.
    EXPECT_EQ(parcelasTransportadora(100, tres, emissao)[2].vencimento, QDate(2026, 6, 5));
}

// Confirming the freight category under the carrier's rule "T" (the default): the titles come to the total, the
// first is approved, they count from 0 and carry the carrier's name.
TEST_F(CargaImportacaoTest, ConfirmedCategoryAppliesTheCarrierRuleWhateverItsCriterion)
{
    exec(QStringLiteral("UPDATE KORVA_VEN.TRANSP_PARAMETROS_REGRAS SET CRITERIO_APROVACAO_PARCELAS = 'T'"));
    // The carrier's record gets a different name before the import, so the rebuilt titles show
    // that RazaoSocial is taken from this table.
    exec(QStringLiteral("UPDATE KORVA_VEN.TRANSPORTADORA SET RAZAO_SOCIAL = 'RIO NEGRO FROTA'"));
    auto m = importa("cte_toma4_icms20.xml", "CTE");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m->CarregaDadosNotaFiscal();
    // Switched on after the load, so the first titles come from the billing group and the rule is
    // applied only by geraTitulosAutomaticos.
    setConfigFrete(1);
    m->SeqCategoriaEntrada = 5;
    m->geraTitulosAutomaticos();
    EXPECT_FALSE(m->titulosEditaveis);
    // Same values and due dates as under criterion "S", and the first is approved here as well.
    // Sequencial runs from 0 to 2 because these rows come from the rebuild and not from the load.
    EXPECT_EQ(linhas(m->RxMTitulos, camposTitulo),
              (std::vector<QStringList>{{"33.33", "881", "06/04/2026", "702.00", "RIO NEGRO FROTA", "0", "1", "0", ""},
                                        {"33.33", "881", "06/05/2026", "702.00", "RIO NEGRO FROTA", "1", "0", "0", ""},
                                        {"33.34", "881", "05/06/2026", "702.00", "RIO NEGRO FROTA", "2", "0", "0", ""}}));
}

// Without the carrier's rule the billing group gives the titles as the load does: one per dup (its value and
// due date), else the invoice's one title for its original amount (empty without one, never a service
// component's), due on the issue date.
TEST_F(CargaImportacaoTest, ConfirmedCategoryWithoutRuleTakesTheBillingInvoice)
{
    // The variants are made by editing the text of one document. semComponentes starts from
    // semValor, so it lacks both the original amount and the service components, while comDup
    // keeps the amount and adds two instalments of 60.00 and 40.00.
    const QByteArray original = fixture("cte_toma4_icms20.xml");
    QByteArray semValor = original;
    semValor.replace("<vOrig>100.00</vOrig>", "");
    QByteArray semComponentes = semValor;
    semComponentes.replace("<Comp><xNome>FRETE PESO</xNome><vComp>90.00</vComp></Comp><Comp><xNome>PEDAGIO</xNome><vComp>10.00</vComp></Comp>", "");
    QByteArray comDup = original;
    comDup.replace("</fat></cobr>", "</fat><dup><nDup>001</nDup><dVenc>2026-04-07</dVenc><vDup>60.00</vDup></dup>"
                                    "<dup><nDup>002</nDup><dVenc>2026-05-07</dVenc><vDup>40.00</vDup></dup></cobr>");
    // QByteArray::replace does nothing when its pattern is absent. These checks stop the test if
    // the file changes and a variant silently becomes equal to the text it was made from.
    ASSERT_NE(semValor, original);
    ASSERT_NE(semComponentes, semValor);
    ASSERT_NE(comDup, original);
    struct Caso
    {
        const char *titulo;
        QByteArray texto;
        // Load and rebuild are expected separately because they differ without vOrig: the load
        // falls back to the first component, 90.00, and not to the 90.00 + 10.00 of both, whereas
        // the rebuild leaves the value empty.
        QStringList carga;                 // the first title the load gives (Valor, DataVencimento)
        std::vector<QStringList> categoria; // the titles after the category is confirmed (with Sequencial)
    } casos[] = {
        {"vOrig", original, {"100.00", "07/03/2026"}, {{"100.00", "07/03/2026", "0"}}},
        {"no vOrig: the load takes the first component", semValor, {"90.00", "07/03/2026"}, {{"", "07/03/2026", "0"}}},
        {"no vOrig and no component: the amount stays empty", semComponentes, {"", "07/03/2026"}, {{"", "07/03/2026", "0"}}},
        {"dup after fat: the instalments, not the invoice", comDup, {"60.00", "07/04/2026"},
         {{"60.00", "07/04/2026", "0"}, {"40.00", "07/05/2026", "1"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        auto m = importaTexto(c.texto, "CTE");
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        ASSERT_NO_THROW(m->CarregaDadosNotaFiscal());
        // The rows are read with front() below, which needs at least one.
        ASSERT_GE(m->RxMTitulos.RecordCount(), 1);
        m->RxMTitulos.First();
        EXPECT_EQ(linhas(m->RxMTitulos, {QStringLiteral("Valor"), QStringLiteral("DataVencimento")}).front(), c.carga);
        m->SeqCategoriaEntrada = 5;
        ASSERT_NO_THROW(m->geraTitulosAutomaticos());
        // The freight category alone does not lock the titles. The setting is not switched on in
        // this test, so the carrier's rule stays out even though the carrier has one.
        EXPECT_TRUE(m->titulosEditaveis);
        EXPECT_EQ(linhas(m->RxMTitulos, {QStringLiteral("Valor"), QStringLiteral("DataVencimento"), QStringLiteral("Sequencial")}), c.categoria);
    }
}

// A public CT-e (the complementary CT-e 5327 of layout 3.00, published unsigned with the national examples:
// fat 0.60 and its one dup "005327" of 0.60 due 30/07/2019): the load and the confirmed category give the
// same title, the dup's, by its number, value and due date.
TEST_F(CargaImportacaoTest, PublicCTeKeepTheirInstalmentsWhenTheCategoryIsConfirmed)
{
    // One row per published document, with its layout version and key, which are written into the
    // envelope built below; a further document needs only its file and another row.
    struct Caso
    {
        const char *arquivo;
        const char *versao;
        const char *chave;
        std::vector<QStringList> titulos; // Valor, NumeroDuplicata, DataVencimento
    } casos[] = {
        {"cte300_publico_uma_dup.xml", "3.00", "31190727918066000111570000000053271570053276", {{"0.60", "005327", "30/07/2019"}}},
    };
    const QStringList campos{QStringLiteral("Valor"), QStringLiteral("NumeroDuplicata"), QStringLiteral("DataVencimento")};
    // The 3.00 CT-e's carrier is the carrier registered (supplier 702), its sender (the taker) the company.
    exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '27918066000111' WHERE ID_ENTIDADE = 60"));
    // The tax number is changed on the supplier as well as on the entity, because the import
    // identifies the partner in both registers and the titles belong to the supplier.
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '27918066000111' WHERE CODIGO_FORNECEDOR = 702"));
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = '02988023000181', UF = 'MG' WHERE CODIGO_EMPRESA = 1"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        // The published CT-e as received: in its processing envelope.
        QByteArray cte = fixture(c.arquivo);
        // Drops what precedes the CTe element, such as an XML declaration. A declaration is
        // allowed only at the very start of a document, and the envelope brings its own.
        cte = cte.mid(cte.indexOf("<CTe"));
        const QByteArray chave(c.chave);
        // The import accepts a CT-e only with cteProc as its root in the CT-e namespace. The
        // protocol repeats the key of the document it wraps, and the version is the same on
        // envelope and protocol.
        const QByteArray texto = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"") +
                                 c.versao + "\">" + cte.trimmed() + "<protCTe versao=\"" + c.versao + "\"><infProt><tpAmb>2</tpAmb><chCTe>" + chave +
                                 "</chCTe><cStat>100</cStat></infProt></protCTe></cteProc>";
        auto m = importaTexto(texto, "CTE");
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        ASSERT_NO_THROW(m->CarregaDadosNotaFiscal());
        EXPECT_EQ(linhas(m->RxMTitulos, campos), c.titulos) << "load";
        // The rebuild must not replace the dup, due 30/07/2019, with one title for the billing
        // invoice, which would fall due on the issue date.
        m->SeqCategoriaEntrada = 5;
        ASSERT_NO_THROW(m->geraTitulosAutomaticos());
        EXPECT_TRUE(m->titulosEditaveis);
        EXPECT_EQ(linhas(m->RxMTitulos, campos), c.titulos) << "category";
    }
}

TEST_F(CargaImportacaoTest, DocumentsOfAnotherKindAreRefusedAndNothingIsWritten)
{
    // A marker under key 1, where the advances taken are kept. It must still be there at the end,
    // which shows that a refused document neither cleared nor rewrote the selection.
    exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 777)"));
    struct Caso
    {
        const char *titulo;
        QByteArray texto;
        const char *especie;
        // The message names the kind expected and then what was found: the root element with its
        // namespace, or the layout when the root is right. In the first case the element name is
        // correct and the namespace alone causes the refusal.
        QString mensagem;
    } casos[] = {
        {"NF-e root in the CT-e namespace", fixture("nfe_namespace_cte.xml"), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o elemento raiz é \"nfeProc\" no espaço de nomes "
                        "\"http://www.portalfiscal.inf.br/cte\".")},
        {"NF-e read as a CT-e", fixture("nfe_tres_itens.xml"), "CTE",
         QStringLiteral("O XML não é um documento cteProc (CT-e 3.00 ou 4.00): o elemento raiz é \"nfeProc\" no espaço de nomes "
                        "\"http://www.portalfiscal.inf.br/nfe\".")},
        {"CT-e read as an NF-e", fixture("cte_toma4_icms20.xml"), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o elemento raiz é \"cteProc\" no espaço de nomes "
                        "\"http://www.portalfiscal.inf.br/cte\".")},
        {"NF-e without its processing envelope", fixture("nfe_sem_envelope.xml"), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o elemento raiz é \"NFe\" no espaço de nomes "
                        "\"http://www.portalfiscal.inf.br/nfe\".")},
        {"NF-e of another layout", fixture("nfe_tres_itens.xml").replace("infNFe versao=\"4.00\"", "infNFe versao=\"3.10\""), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): layout \"3.10\".")},
        {"CT-e of layout 2.00", fixture("cte_toma4_icms20.xml").replace("versao=\"3.00\"", "versao=\"2.00\""), "CTE",
         QStringLiteral("O XML não é um documento cteProc (CT-e 3.00 ou 4.00): layout \"2.00\".")},
    };
    // An edited text whose pattern was not found would remain a valid document, be accepted and so
    // fail the case; the replacements above therefore need no check of their own.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // Built by hand instead of through importa, because the object is still needed after
        // ExecutaWS has thrown.
        ImportacaoXml m;
        m.CodigoEmpresa = 1;
        m.nEspecie = QString::fromLatin1(c.especie);
        m.SetXML(c.texto);
        try {
            m.ExecutaWS(m.nEspecie);
            ADD_FAILURE() << "accepted";
        } catch (const ErroDocumentoXml &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        // A refusal is not forgotten: a caller that ignores it and goes on to load gets the same
        // kind of error, and the header fields stay empty.
        EXPECT_THROW(m.CarregaDadosNotaFiscal(), ErroDocumentoXml);
        EXPECT_TRUE(m.CNPJEmitente.isEmpty());
    }
    // Not XML at all.
    ImportacaoXml m;
    m.SetXML("isto não é XML");
    try {
        m.ExecutaWS(QStringLiteral("NFE"));
        ADD_FAILURE() << "accepted";
    } catch (const ErroDocumentoXml &e) {
        // Only the beginning is compared, since the rest of the message is the parser's own
        // description of the error.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O arquivo XML do documento não pode ser lido: "))) << e.message().toStdString();
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 777")).toInt(), 1);
}

TEST_F(CargaImportacaoTest, UnregisteredPartnerStopsSilently)
{
    // The CT-e's issuer no longer matches entity 60, so the search for the partner by its tax
    // number finds nothing.
    exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '00000000000000' WHERE ID_ENTIDADE = 60"));
    auto m = importa("cte_toma4_icms20.xml", "CTE");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // The user is told once by this dialog, and the load then ends with EAbort, which carries no
    // further message of its own to show.
    dialogs.answer(core::mrOk, QStringLiteral("Entidade não cadastrada"));
    try {
        m->CarregaDadosNotaFiscal();
        ADD_FAILURE() << "loaded";
    } catch (const core::EAbort &) {
    }
    // Stops here if the count differs, because the next line reads the first dialog shown.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Importação XML"));
    // Confere remains false and no titles exist, so a caller can see that the import is incomplete
    // even though some header fields are already filled in.
    EXPECT_FALSE(m->Confere);
    EXPECT_TRUE(m->RxMTitulos.IsEmpty());
    EXPECT_EQ(m->NumeroNota, QStringLiteral("881")); // the header was read before
}

TEST(NumerosDatasXml, ReadWithPointWhateverTheLocale)
{
    EXPECT_EQ(numeroXml(QStringLiteral("1234.5")), 1234.5); // not 123.45
    EXPECT_EQ(numeroXml(QStringLiteral("907.50")), 907.5);
    EXPECT_EQ(numeroXml(QStringLiteral("100")), 100.0);
    // Empty text is "no value" and not zero, so a caller has to decide what a missing element
    // means; malformed text throws instead.
    EXPECT_EQ(numeroXml(QString()), std::nullopt);
    EXPECT_THROW(numeroXml(QStringLiteral("1,5")), core::Error);
    EXPECT_THROW(numeroXml(QStringLiteral("abc")), core::Error);
    // Every spelling reads the double nearest to the decimal, short or long, signed or padded.
    struct Caso
    {
        const char *texto;
        double esperado;
    };
    // The comparison is exact, not approximate: the reader must give the same double as the
    // compiler gives for the literal. 12345678901234567 lies above 2^53, where doubles no longer
    // hold every integer, so both must round to the same neighbour.
    for (const Caso &c : {Caso{"0.1", 0.1}, Caso{"-0.30", -0.3}, Caso{"+3.25", 3.25}, Caso{" 7.5 ", 7.5}, Caso{"4.5000000000", 4.5},
                          Caso{"0.0000000001", 1e-10}, Caso{"123456789012345", 123456789012345.0}, Caso{"12345678901234567", 12345678901234567.0},
                          Caso{"1234567890.123456789", 1234567890.123456789}, Caso{"007.10", 7.1}})
        EXPECT_EQ(numeroXml(QString::fromLatin1(c.texto)), c.esperado) << c.texto;
    // The layouts write no exponent, "NaN" or "Infinity": none of them is an amount.
    for (const char *ruim : {"-", "1.2.3", "+-5", "1-", "--1", "1e3", "1e308", "NaN", "nan", "Infinity", "-inf", "0x10"})
        EXPECT_THROW(numeroXml(QString::fromLatin1(ruim)), core::Error) << ruim;
    // Only the date part is used. The time and its offset are dropped without conversion, so the
    // day stays the one written in the document.
    EXPECT_EQ(textoDataXml(QStringLiteral("2026-03-05T08:15:00-03:00")), QStringLiteral("05/03/2026"));
    EXPECT_EQ(dataXml(QStringLiteral("2026-04-05")), QDate(2026, 4, 5));
    // The two functions treat a missing date differently: the text form gives a blank date, "//",
    // for display, while dataXml throws because it has no date to return.
    EXPECT_EQ(textoDataXml(QString()), QStringLiteral("//"));
    EXPECT_THROW(dataXml(QString()), core::Error);
    EXPECT_THROW(dataXml(QStringLiteral("2026-02-30")), core::Error);
}

} // namespace

namespace {

// The advance-title picker's adding, on an NF-e loaded without taking the advance.
TEST_F(CargaImportacaoTest, PickerAddsSelectedAdvancesWithinTheTotal)
{
    // Title 9002 is settled, its single bound date serving as both due date and settlement, but
    // has origin 'T' and approval 'N'. Title 9003 below has origin 'A' and no settlement date.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                        "DATA_VENCIMENTO, VALOR, ORIGEM, SITUACAO_APROVACAO, DATA_BAIXA) VALUES (9002, 1, 701, 'AD2', :V, 50.00, 'T', 'N', :V)"),
         {{QStringLiteral("V"), QDate(2026, 2, 20)}});
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                        "DATA_VENCIMENTO, VALOR, ORIGEM) VALUES (9003, 1, 701, 'AD3', :V, 30.00, 'A')"),
         {{QStringLiteral("V"), QDate(2026, 2, 25)}});
    auto m = importa("nfe_tres_itens.xml", "NFE");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // With three advances the load asks whether to select titles instead of offering to add one.
    // Answering no leaves the rows at the three dup and the advances available to the picker.
    dialogs.answer(core::mrNo, QStringLiteral("Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos para adicionar na Nota Entrada?"));
    m->CarregaDadosNotaFiscal();
    auto lista = m->titulosAdiantamento();
    // The list includes the unsettled 9003 too: settlement is checked when a title is added, not
    // when it is offered.
    ASSERT_EQ(lista.size(), 3u);
    // Finds a title by its key, so the tests do not depend on the order of the list. An unknown
    // key fails the test and gives an empty title, which lets the remaining checks run.
    auto titulo = [&](double seq) {
        for (const auto &t : lista)
            if (t.sequencial == seq)
                return t;
        ADD_FAILURE() << "no title " << seq;
        return ImportacaoXml::TituloAdiantamento{};
    };
    const int linhasAntes = m->RxMTitulos.RecordCount();

    struct Recusa
    {
        const char *titulo;
        std::vector<double> selecao;
        // The document total is passed in by the caller and not taken from the loaded NF-e, so a
        // case can use 0 or 120. For the last case 9001 and 9002 make 100.00 + 50.00 = 150.00,
        // which is above 120.
        double total;
        QString mensagem;
    } recusas[] = {
        {"nothing selected", {}, 907.50, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !")},
        {"several on a zero total", {9001, 9002}, 0, QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!")},
        {"several above the total", {9001, 9002}, 120,
         QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!")},
    };
    for (const Recusa &r : recusas) {
        SCOPED_TRACE(r.titulo);
        std::vector<ImportacaoXml::TituloAdiantamento> sel;
        for (double s : r.selecao)
            sel.push_back(titulo(s));
        dialogs.answer(core::mrOk, r.mensagem);
        // The return value is the number of titles added. These refusals concern the selection as
        // a whole, so not even the first title goes in.
        EXPECT_EQ(m->adicionaNoVencimento(sel, r.total), 0);
        EXPECT_EQ(m->RxMTitulos.RecordCount(), linhasAntes);
    }
    // An unsettled title stops the adding; the one before it stays.
    dialogs.answer(core::mrOk, QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (AD3) para poder inclui-lo nos "
                                              "Vencimentos desta Nota!"));
    // The sum of 50.00 + 30.00 + 100.00 = 180.00 is within 907.50, so the adding starts, even
    // though the three dup already reach that total. 9002 goes in, 9003 stops the run and 9001 is
    // never reached: hence 1, and hence 9001 can still be added below.
    EXPECT_EQ(m->adicionaNoVencimento({titulo(9002), titulo(9003), titulo(9001)}, 907.50), 1);
    EXPECT_EQ(m->RxMTitulos.RecordCount(), linhasAntes + 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 9002")).toInt(), 1);
    // A title already among the rows is skipped without a word; one alone above the total takes the total.
    EXPECT_EQ(m->adicionaNoVencimento({titulo(9002)}, 907.50), 0);
    // A single title is cut down where several would be refused: 100.00 on a total of 80 goes in
    // as 80.00.
    EXPECT_EQ(m->adicionaNoVencimento({titulo(9001)}, 80), 1);
    // The new row is the last one; its Sequencial is the title's key 9001, which is how the row
    // stays linked to the advance.
    m->RxMTitulos.Last();
    EXPECT_DOUBLE_EQ(m->RxMTitulos.FieldByName(QStringLiteral("Valor")).Value().toDouble(), 80.0);
    EXPECT_EQ(m->RxMTitulos.FieldByName(QStringLiteral("Adiantamento")).Value().toInt(), 1);
    EXPECT_EQ(m->RxMTitulos.FieldByName(QStringLiteral("Sequencial")).Value().toInt(), 9001);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

namespace {

// The document's Id checked before it is read: the prefix, then a key of the national shape with its check digit
// (letters, worth their code minus 48, only in the issuer's CNPJ), then the key the clerk asked for.
TEST(VerificaChaveDocumento, KeysOfDigitsAndKeysWithLettersInTheirCnpj)
{
    // The letters count as S = 35, G = 23, A = 17 and B = 18. Weighting the first 43 positions
    // from the right with 2 to 9, over and over, gives 909; 909 modulo 11 is 7, and 11 - 7 gives
    // the final digit 4.
    const QString alfanumerica = QStringLiteral("42260355SG3666AB0190570010000009011000009014");
    const QString numerica = QStringLiteral("42260355333666000153570010000009011000009012");
    // The rejected keys each break one rule. One ends in 2 where the sum requires 4, one has its
    // CNPJ letters in lower case, and one has a letter in the last position, which lies outside
    // the CNPJ.
    const struct
    {
        const char *caso;
        // An empty pedida means that no particular key was asked for, so only the prefix and the
        // key itself are checked. When it is given, a valid document with another key is refused
        // as well.
        QString id, pedida;
        bool aceita;
    } casos[] = {
        {"digits", QStringLiteral("CTe") + numerica, {}, true},
        {"letters in the CNPJ", QStringLiteral("CTe") + alfanumerica, {}, true},
        {"letters, the key asked for", QStringLiteral("CTe") + alfanumerica, alfanumerica, true},
        {"letters, another key asked for", QStringLiteral("CTe") + alfanumerica, numerica, false},
        {"letters, wrong check digit", QStringLiteral("CTe42260355SG3666AB0190570010000009011000009012"), {}, false},
        {"letters in lower case", QStringLiteral("CTe42260355sg3666ab0190570010000009011000009014"), {}, false},
        {"a letter in the number", QStringLiteral("CTe42260355SG3666AB019057001000000901100000901A"), {}, false},
        {"another prefix", QStringLiteral("NFe") + alfanumerica, {}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.aceita)
            EXPECT_NO_THROW(verificaChaveDocumento(c.id, QStringLiteral("CTe"), c.pedida));
        else
            EXPECT_THROW(verificaChaveDocumento(c.id, QStringLiteral("CTe"), c.pedida), ErroDocumentoXml);
    }
}

} // namespace
