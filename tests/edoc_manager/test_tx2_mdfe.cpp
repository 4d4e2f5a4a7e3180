/*
 * Checks the TX2 text that montarTx2MDFe builds for a manifest from database rows. The fixture
 * opens a fresh database with the common rows; a test then seeds a manifest of one town (501) or
 * several (502), changes some rows, and builds the text. The result is compared whole with a
 * stored file, or searched for lines that must or must not be there. Whole texts also go through
 * conversion, signing and schema validation, which need the test certificate of the base class.
 * Seeding has to come before the changes, and the changes before the build, because the builder
 * reads what the tables hold at that moment.
 */
#include "edoc_manager/core/Tx2MDFe.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2MDFe.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

using namespace korva;
using namespace korva::edoc_manager;
using namespace korva::test::mdfe;

namespace {

// Statements separated by ';', run in order.
std::function<void(db::Connection &)> sql(const char *texto)
{
    // The lambda keeps only the pointer, so the text must outlive it, as a string literal does.
    // The split knows nothing of SQL quoting: a ';' inside a quoted value would cut the statement
    // in two.
    return [texto](db::Connection &c) {
        for (const QString &s : QString::fromUtf8(texto).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            c.execute(s);
    };
}

QString golden(const char *nome)
{
    // The macro must expand to a string literal, since it is joined to the "/" at compile time.
    QFile f(QStringLiteral(KORVA_TX2_MDFE_FIXTURES "/") + QLatin1String(nome) + QStringLiteral(".tx2"));
    // A missing file does not stop the test here: the returned text names the path, and it then
    // shows up in the failed comparison.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(sem arquivo %1)").arg(f.fileName());
    // The file is opened without text translation, so its line breaks count in the comparison: LF,
    // with one after the last line, as montar gives it.
    return QString::fromUtf8(f.readAll());
}

class Tx2MDFeBanco : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        // Must come first, because c() dereferences the connection held by banco.
        banco = test::freshDatabase();
        plantaMDFe(c());
    }

    // Ask for it again after each assignment to banco: a reference kept from before belongs to the
    // replaced database.
    db::Connection &c() { return *banco.connection; }

    ContextoTx2MDFe contexto() const
    {
        ContextoTx2MDFe k;
        // The technical note inserted by one of the cases below carries this same environment,
        // "H"; change both together.
        k.ambiente = QStringLiteral("H");
        k.codigoCsrt = kCsrt;
        k.fusoHorario = QStringLiteral("-03:00");
        return k;
    }

    // The manifest's text as the batch carries it, one line each, ending with a line break.
    QString montar(int id, qint64 lote = 77, TMDFe *saida = nullptr)
    {
        // Only the id is filled in; the key and the lines come from the build.
        TMDFe m;
        m.id_mdfe = id;
        montarTx2MDFe(c(), m, lote, contexto());
        // Copied after the build, so that the caller sees the access key it filled in.
        if (saida)
            *saida = m;
        // join puts breaks only between lines. The added one lets a search for "\nFIELD=value\n"
        // find the last line too.
        return m.MDFe.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // The kit converts the text of the batch and the signed manifest validates against the national schemas
    // (the road modal against its own).
    void confereNoEsquema(const QString &tx2, const QString &chave)
    {
        // montar gives the manifest alone; the converter takes it with the format line ahead.
        const QString lote = Tx2::Formato + QLatin1Char('\n') + tx2;
        fiscal::MDFeConvertido convertido;
        try {
            convertido = fiscal::ConverterTx2MDFe(lote);
        } catch (const fiscal::ConversaoTx2Error &e) {
            ADD_FAILURE() << "conversão: " << e.message().toStdString();
            // Without a converted document there is no key to compare and nothing worth signing,
            // so the check ends with the converter's own message.
            return;
        }
        EXPECT_EQ(convertido.chave, chave);
        fiscal::TspdMDFe mdfe;
        mdfe.CaminhoCertificado = pki.clientPkcs12;
        mdfe.SenhaCertificado = test::kSenhaPki;
        // Conversion comes before the signature, which goes on the XML and not on the TX2 text.
        // This is a second conversion, by the component itself; the first one serves the key and
        // the error message.
        const QByteArray assinado = mdfe.AssinarMDFe(mdfe.ConverterTx2ParaXml(lote)).toUtf8();
        // Comparing the validator's messages, rather than a yes or no, makes a failure show what
        // the schema refused.
        EXPECT_EQ(test::xmllintErrors(*folder, assinado, "mdfe_v3.00/mdfe_v3.00.xsd").toStdString(), "");
        EXPECT_EQ(test::xmllintErrors(*folder, fiscal::ElementoXml(assinado, QStringLiteral("rodo")), "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd")
                      .toStdString(),
                  "");
    }

    test::FreshDatabase banco;
};

// Each manifest's whole text as the layout and the rules give it, kept with the manifest; the kit converts it
// and the signed document validates.
TEST_F(Tx2MDFeBanco, EachManifestGivesItsWholeTextAndAValidDocument)
{
    // Signing needs the test certificate; without it the test stops here instead of failing later
    // on each document.
    ASSERT_TRUE(pkiOk);
    const struct
    {
        const char *nome;
        void (*semeia)(db::Connection &);
        int id;
        qint64 lote;
        QString chave;
    } casos[] = {
        {"mdfe_uma_cidade", mdfeUmaCidade, 501, 77, kChave501},
        {"mdfe_varias_cidades", mdfeVariasCidades, 502, 78, kChave502},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // Replaces the database of SetUp and of the previous case, so that no row passes from one
        // manifest to the next.
        banco = test::freshDatabase();
        plantaMDFe(c());
        k.semeia(c());
        TMDFe m;
        const QString tx2 = montar(k.id, k.lote, &m);
        EXPECT_EQ(tx2.toStdString(), golden(k.nome).toStdString());
        EXPECT_EQ(m.chave_acesso, k.chave);
        // The build also stores the text in the manifest's row, without the final line break that
        // montar adds; hence the one appended here.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"), {{QStringLiteral("I"), k.id}}).toString() +
                      QLatin1Char('\n'),
                  tx2);
        confereNoEsquema(tx2, k.chave);
    }
}

// The gross weight goes with the 0.0001 the authority asks for, four decimals and a point.
TEST_F(Tx2MDFeBanco, TheGrossWeightIsWrittenWithTheTenThousandthAdded)
{
    mdfeUmaCidade(c());
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET TOTAL_PESO_BRUTO = 12.5 WHERE ID_MDFE = 501"));
    // The breaks on both sides pin the whole line, so a value with further digits, such as
    // 12.50010, would not match.
    EXPECT_TRUE(montar(501).contains(QStringLiteral("\nQCARGA_75=12.5001\n")));
    const struct
    {
        double peso;
        // A weight of zero still gives 0.0001, and 25000 shows that no thousands separator is
        // written.
        const char *texto;
    } casos[] = {{0, "0.0001"}, {12.5, "12.5001"}, {1234.5678, "1234.5679"}, {25000, "25000.0001"}};
    for (const auto &k : casos)
        EXPECT_EQ(pesoBrutoTx2MDFe(k.peso), QString::fromLatin1(k.texto)) << k.peso;
}

// What switches blocks and fields on and off, each on the manifest of one town or of several towns.
TEST_F(Tx2MDFeBanco, BlocksAndFieldsFollowTheirConditions)
{
    const struct
    {
        const char *nome;
        // Chooses both the seeding and the id that is built: 502 when true, 501 when false.
        bool variasCidades;
        std::function<void(db::Connection &)> muda; // run after seeding
        // An entry may span several lines; it then also fixes their order and that nothing stands
        // between them.
        QStringList presentes;
        QStringList ausentes;
    } casos[] = {
        {"without a CIOT nor a toll voucher the contracting party is written, before note 2022.001 without its contract", false,
         sql("DELETE FROM KORVA_FIS.MDFE_CIOT"),
         {QStringLiteral("INCLUIRINFCONTRATANTE\nCNPJ_RODO_173=33444555000143\nXNOME_210=ATACADO CENTRAL\nSALVARINFCONTRATANTE\nincluirseg")},
         {QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("NROCONTRATO_219")}},
        {"a CIOT without the responsible's CNPJ is no CIOT: the contracting party goes", false,
         sql("UPDATE KORVA_FIS.MDFE_CIOT SET CNPJ_RESPONSAVEL_CIOT = NULL"),
         {QStringLiteral("INCLUIRINFCONTRATANTE")},
         {QStringLiteral("INCLUIRINFCIOT")}},
        {"with note 2022.001 in force the contract number and global value go too", false,
         [](db::Connection &c) {
             // Built and run at once. The CIOT has to go because it would keep the contracting
             // party out, and the contract fields with it.
             sql("DELETE FROM KORVA_FIS.MDFE_CIOT;"
                 "UPDATE KORVA_FIS.MDFE_CONTRATANTE SET NUMERO_CONTRATO = 'CT-9', VALOR_CONTRATO_GLOBAL = 48000.5")(c);
             // The one-town manifest is otherwise built without this note, as the first case
             // shows, so the row is added here. It makes the contract lines appear, 48000.5 being
             // written as 48000.50.
             test::insere(c, QStringLiteral("KORVA_PDV.NOTA_TECNICA_VIGENCIA"),
                          {{"CODIGO_TECNICO", "2022.001"}, {"CODIGO_EMPRESA", 1}, {"MODELO_DOCUMENTO", "58"}, {"VERSAO", 1.0}, {"AMBIENTE", "H"},
                           {"DATA_VIGENCIA", QDateTime(QDate(2025, 1, 1), QTime(0, 0))}});
         },
         {QStringLiteral("XNOME_210=ATACADO CENTRAL\nNROCONTRATO_219=CT-9\nVCONTRATOGLOBAL_220=48000.50\nSALVARINFCONTRATANTE")},
         {}},
        {"a toll voucher without a CIOT keeps the contracting party out", true,
         sql("DELETE FROM KORVA_FIS.MDFE_CIOT;"
         "INSERT INTO KORVA_FIS.MDFE_CONTRATANTE (ID_MDFE_CONTRATANTE, ID_MDFE, CNPJ, NOME) VALUES (9, 502, '33444555000143', 'ATACADO')"),
         {QStringLiteral("incluirdisp")},
         {QStringLiteral("INCLUIRINFCONTRATANTE"), QStringLiteral("INCLUIRINFCIOT")}},
        {"before note 2021.001 the bank goes even with a PIX key, and the toll and high-performance fields stay out", true,
         sql("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_TECNICO = '2021.001'"),
         {QStringLiteral("INDPAG_190=1\nCODBANCO_191=001\nCODAGENCIA_192=12345\nVADIANT_216=500.00")},
         {QStringLiteral("PIX_215"), QStringLiteral("INDALTODESEMP_214"), QStringLiteral("CATEGCOMBVEIC_RODO_213"), QStringLiteral("TPVALEPED_RODO_212")}},
        {"before notes 2021.002 and 2022.001 no advance nor anticipation", true,
         sql("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_TECNICO IN ('2021.002', '2022.001')"),
         {QStringLiteral("PIX_215=financeiro@rapido.com.br\nsalvarinfPag")},
         {QStringLiteral("VADIANT_216"), QStringLiteral("INDANTECIPAADIANT_217"), QStringLiteral("TPANTECIP_218")}},
        {"a payment in cash has no instalments nor advance", true,
         sql("UPDATE KORVA_FIS.MDFE_PAGAMENTO_FRETE SET TIPO_PAGAMENTO = 0, INDICADOR_ANTECIPA_ADIANTAMENTO = 0, TIPO_ANTECIPACAO = NULL"),
         {QStringLiteral("INDPAG_190=0\nPIX_215=financeiro@rapido.com.br\nTPANTECIP_218=0\nsalvarinfPag")},
         {QStringLiteral("incluirinfPrazo"), QStringLiteral("VADIANT_216"), QStringLiteral("INDANTECIPAADIANT_217")}},
        {"a policy whose only endorsement is blank has no endorsement block", false,
         sql("DELETE FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO = 2"),
         {QStringLiteral("NAPOL_158=AP-2026-77\nsalvarseg")},
         {QStringLiteral("INCLUIRNAVER")}},
        {"insurance by a responsible code other than 4 and 5 keeps its code", false,
         sql("UPDATE KORVA_FIS.MDFE_SEGURO SET RESPONSAVEL_SEGURO = 2"),
         {QStringLiteral("incluirseg\nRESPSEG_153=2\n")},
         {}},
        {"a traction vehicle of a third party carries its owner", false,
         sql("UPDATE KORVA_FIS.MDFE SET VEICULO1_OUTRO_PROPRIETARIO = 1, VEICULO1_PROPRIETARIO_RNTRC = '55', VEICULO1_PROPRIETARIO_NOME = 'FRETES SA', "
         "VEICULO1_PROPRIETARIO_UF = 'PR'"),
         {QStringLiteral("CAPM3_RODO_9=90\nCNPJ_RODO_29=99888777000166\nRNTRC_RODO_11=00000055\nXNOME_RODO_30=FRETES SA\nUF_RODO_32=PR\n"
                         "TPPROP_33=2\nTPROD_RODO_34=03")},
         {QStringLiteral("CPF_RODO_28")}},
        {"paper documents go into their town after the electronic ones, the invoice with its town's state", false,
         [](db::Connection &c) {
             // Type 4 becomes an infNF block. The row holds no state, so the UF_62=SP expected
             // below comes from the unloading town.
             test::insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
                          {{"ID_MDFE_DOCUMENTO", 5}, {"ID_MDFE", 501}, {"MODELO_TIPO", 4}, {"NUMERO_DOCUMENTO", 321}, {"SERIE", "2"},
                           {"DATA_EMISSAO", QDate(2026, 12, 10)}, {"VALOR_CARGA", 1500}, {"EMITENTE_CNPJ", "77888999000100"},
                           {"EMITENTE_PIN_SUFRAMA", "123456789"}, {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
             // Type 2 becomes an infCT block. It is inserted after the invoice yet expected before
             // it, so the order in the text follows the kind of document and not the id; 900.1 is
             // written as 900.10.
             test::insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
                          {{"ID_MDFE_DOCUMENTO", 6}, {"ID_MDFE", 501}, {"MODELO_TIPO", 2}, {"NUMERO_DOCUMENTO", 88}, {"SERIE", "1"},
                           {"DATA_EMISSAO", QDate(2026, 12, 11)}, {"VALOR_CARGA", 900.1}, {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
         },
         {QStringLiteral("salvarinfCTe\nincluirinfCT\nNCT_52=88\nSERIE_53=1\nDEMI_55=2026-12-11\nVCARGA_56=900.10\nsalvarinfCT\nincluirinfNFe"),
          QStringLiteral("salvarinfNFe\nincluirinfNF\nCNPJ_61=77888999000100\nUF_62=SP\nNNF_63=321\nSERIE_64=2\nDEMI_65=2026-12-10\nVNF_66=1500.00\n"
                         "PIN_67=123456789\nsalvarinfNF\nsalvarinfMunDescarga")},
         {}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        banco = test::freshDatabase();
        plantaMDFe(c());
        if (k.variasCidades)
            mdfeVariasCidades(c());
        else
            mdfeUmaCidade(c());
        // Has to follow the seeding: an UPDATE or DELETE that finds no rows changes nothing and
        // raises no error, and the case would then test the untouched manifest.
        k.muda(c());
        const QString tx2 = montar(k.variasCidades ? 502 : 501);
        for (const QString &p : k.presentes)
            EXPECT_TRUE(tx2.contains(p)) << p.toStdString() << "\n--- em ---\n" << tx2.toStdString();
        // The search is case-sensitive, and a misspelt name passes unnoticed. Copy names exactly
        // as the text writes them, since it mixes forms such as incluirseg and INCLUIRINFCIOT.
        for (const QString &a : k.ausentes)
            EXPECT_FALSE(tx2.contains(a)) << a.toStdString();
    }
}

// A manifest without a key, or one that does not exist, is refused before any line; the hash switched on
// without the technician's code configured is refused too.
TEST_F(Tx2MDFeBanco, AManifestWithoutAKeyOrHashCodeIsRefused)
{
    mdfeUmaCidade(c());
    // Two spaces, not NULL: a key of blanks counts as no key.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET CHAVE_ACESSO = '  ' WHERE ID_MDFE = 501"));
    for (int id : {501, 999}) {
        SCOPED_TRACE(id);
        TMDFe m;
        m.id_mdfe = id;
        // A line left from an earlier build, to show that a refusal also empties the list.
        m.MDFe << QStringLiteral("linha antiga");
        try {
            montarTx2MDFe(c(), m, 1, contexto());
            ADD_FAILURE() << "não recusou";
        } catch (const globals::ErroRotina &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
        }
        EXPECT_TRUE(m.MDFe.isEmpty());
    }
    // The refusal left nothing in the table either; 501 is the one of the two ids that has a row
    // to look at.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_FIS.MDFE WHERE ID_MDFE = 501")).isNull());

    // With a valid key back in place, the refusal below can no longer come from the key check.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET CHAVE_ACESSO = :C WHERE ID_MDFE = 501"), {{QStringLiteral("C"), kChave501}});
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1"));
    TMDFe m;
    m.id_mdfe = 501;
    ContextoTx2MDFe semCodigo = contexto();
    semCodigo.codigoCsrt.clear();
    EXPECT_THROW(montarTx2MDFe(c(), m, 1, semCodigo), globals::ErroRotina);
}

// A freight payment without contract value, advance or anticipation type writes them as 0 (the layout asks for
// the contract value).
TEST_F(Tx2MDFeBanco, APaymentWithoutValuesWritesThemAsZero)
{
    mdfeVariasCidades(c());
    // The payment type is left alone, so this is still a payment in instalments. That is why
    // VADIANT_216 is expected as 0.00, while the cash case above expects no such line.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE_PAGAMENTO_FRETE SET VALOR_CONTRATO = NULL, VALOR_ADIANTAMENTO = NULL, TIPO_ANTECIPACAO = NULL"));
    const QString tx2 = montar(502);
    EXPECT_TRUE(tx2.contains(QStringLiteral("CNPJ_187=44555666000177\nVCONTRATO_189=0.00\nINDALTODESEMP_214=1"))) << tx2.toStdString();
    // Amounts take two decimals when empty, but the anticipation type is a code and becomes a
    // plain 0.
    EXPECT_TRUE(tx2.contains(QStringLiteral("VADIANT_216=0.00\nINDANTECIPAADIANT_217=1\nTPANTECIP_218=0\nsalvarinfPag")));
}

// The batch numbers come from their own sequence, one after the other.
TEST_F(Tx2MDFeBanco, BatchNumbersFollowEachOther)
{
    const qint64 primeiro = gerarNumeroLoteMDFe(c());
    // Compared with the first number drawn, not with a constant, so the sequence may start
    // anywhere.
    EXPECT_EQ(gerarNumeroLoteMDFe(c()), primeiro + 1);
}

} // namespace
