// The document-manager stand-in through HTTP alone: each family's journey (send, consult, e-mail, PDF,
// cancel, void), the named exceptions, the cookie, the scripted outcomes, the status text as every reader
// of it cuts it, the configuration answers and the request record.
#include "standins/docmanager/ConferenciaNFe.h"
#include "tests/edoc_manager/CupomNFCeFixture.h"
#include "tests/standins/docmanager/GerenciadorFixture.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <functional>

using namespace korva;
using korva::standins::DesfechoGerenciador;
using korva::standins::FamiliaDocumento;
using korva::standins::GerenciadorDocumentosStandin;
using namespace korva::test;

namespace {

using PapelGerenciador = GerenciadorDocumentosStandin::Papel;

// Replaces the value of the field `campo` of every line that has it.
std::function<void(QStringList &)> campo(const char *nome, const QString &valor)
{
    // The captured `nome` is a bare pointer, so it must outlive the returned function; the string
    // literals passed in this test file do. The "=" is part of the tested prefix, which keeps
    // SERIE_9 from touching a field whose name merely starts the same way. A match also rewrites
    // the name in the spelling of `nome`, and a field that has no line is not added, so a change
    // aimed at an absent field leaves the text as it was.
    return [nome, valor](QStringList &linhas) {
        for (QString &l : linhas)
            if (l.startsWith(QLatin1String(nome) + QLatin1Char('='), Qt::CaseInsensitive))
                l = QLatin1String(nome) + QLatin1Char('=') + valor;
    };
}

// Splits on the line feed alone and drops empty lines, so the closing line feed of a fixture
// leaves no empty entry to be joined back into a batch.
QStringList linhasDoArquivo(const QString &caminho)
{
    // A file that cannot be opened is reported without stopping the test: the list comes back
    // empty and the assertions that follow fail as well, so the first failure in the log is the
    // one to read.
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A text the module's CT-e or MDF-e builder writes (file under the module's fixtures), its lines with `troca` applied.
QStringList textoDoModulo(const char *arquivo, const std::function<void(QStringList &)> &troca = {})
{
    // The directory is a compile-time macro joined to the literal beside it, so the path is the
    // one the build was configured with and does not depend on the working directory.
    QStringList linhas = linhasDoArquivo(QStringLiteral(KORVA_MANAGER_TX2_FIXTURES "/") + QLatin1String(arquivo));
    if (troca)
        troca(linhas);
    // The lines go back without a header or line ends. The batch number, "Formato=tx2" and the
    // CRLFs belong to the callers, because a CT-e batch puts an envelope around the text while an
    // MDF-e batch does not.
    return linhas;
}

// The fields of a whole document that its access key is made of, by the family's layout: the Id (its prefix as the
// document writes it), state, code, model, series, number, issue, emission type, check digit and issuer.
struct CamposDaChave
{
    // These are field names and not values: comChave cuts the 44 characters at the same places for
    // every family, and only the names under which a layout stores the pieces differ.
    const char *id, *cUF, *codigo, *modelo, *serie, *numero, *emissao, *tipoEmissao, *digito, *cnpj;
};
// The NFC-e uses this set as well, since tx2NFCe passes it along with the NFC-e key. Names are
// compared without case, so the upper-case spelling here also finds "nNF_B08" in a text.
constexpr CamposDaChave ChaveNaNFe{"ID_A03", "CUF_B02", "CNF_B03", "MOD_B06", "SERIE_B07", "NNF_B08", "DHEMI_B09", "TPEMIS_B22", "CDV_B23", "CNPJ_C02"};
constexpr CamposDaChave ChaveNoCTe{"ID_3", "CUF_5", "CCT_6", "MOD_10", "SERIE_11", "NCT_12", "DHEMI_13", "TPEMIS_15", "CDV_16", "CNPJ_95"};
constexpr CamposDaChave ChaveNoMDFe{"ID_3", "CUF_5", "CMDF_11", "MOD_8", "SERIE_9", "NMDF_10", "DHEMI_14", "TPEMIS_15", "CDV_12", "CNPJ_26"};

// A whole document made the document of `chave`: each field of the key takes the key's digits, and the issue is
// `EmissaoDasChaves` (the keys' December 2026), at Brasilia's offset.
QStringList comChave(QStringList linhas, const CamposDaChave &c, const QString &chave)
{
    // Converting to a fixed offset of -3 hours makes the ISO text end in "-03:00". A plain local
    // or UTC time would be written with no offset or with a "Z".
    const QString emissao = EmissaoDasChaves.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate);
    // The 44 characters split as 2 state, 4 year and month, 14 CNPJ, 2 model, 3 series, 9 number,
    // 1 emission type, 8 code, 1 check digit. For 35261212345678000195550010000012341000012340
    // that gives 35, 2612, 12345678000195, 55, 001, 000001234, 1, 00001234 and 0. Series and
    // number pass through an integer and lose their zeros (001 becomes 1), while the code is
    // copied with its eight digits.
    for (QString &l : linhas) {
        // A command line such as INCLUIR has no "=", so the section is the whole line; it equals
        // none of the field names and stays untouched.
        const QString nome = l.section(QLatin1Char('='), 0, 0);
        const auto e = [&nome](const char *campo) { return nome.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0; };
        // Writes back the name as the line spelled it, so only the value changes. `nome` is a copy
        // taken beforehand, which is why it can be used while `l` is being assigned.
        const auto troca = [&](const QString &valor) { l = nome + QLatin1Char('=') + valor; };
        // Only the run of digits at the end of the value is cut, so the prefix in front of the old
        // key survives: "NFe" plus 44 digits becomes "NFe" plus the new key, whatever letters the
        // document uses.
        if (e(c.id))
            troca(l.section(QLatin1Char('='), 1).remove(QRegularExpression(QStringLiteral("\\d+$"))) + chave);
        else if (e(c.cUF))
            troca(chave.left(2));
        else if (e(c.codigo))
            troca(chave.mid(35, 8));
        else if (e(c.modelo))
            troca(chave.mid(20, 2));
        else if (e(c.serie))
            troca(QString::number(chave.mid(22, 3).toInt()));
        else if (e(c.numero))
            troca(QString::number(chave.mid(25, 9).toLongLong()));
        else if (e(c.emissao))
            troca(emissao);
        else if (e(c.tipoEmissao))
            troca(chave.mid(34, 1));
        else if (e(c.digito))
            troca(chave.right(1));
        else if (e(c.cnpj))
            troca(chave.mid(6, 14));
    }
    // Fields that the text lacks are not appended. A document without, say, its check digit line
    // comes out still without it, and the batch built from it is judged that way.
    return linhas;
}

// The NF-e of `chave` in batch 17: the fiscal kit's domestic sale (two items, 2850.00, the recipient's address
// compras@cliente.com.br), without a departure time; in contingency (an emission type other than 1) with its time
// and reason. `extra` follows the document, as the manager's instruction lines do.
QString tx2NFe(const QString &chave, const QString &extra = {})
{
    // The key decides the rest of the document: state, model, series, number, code, emission type,
    // digit and issuer are all taken from `chave`, so two calls with different keys give two
    // documents that each agree with their own key.
    QStringList l = comChave(linhasDoArquivo(QStringLiteral(KORVA_FISCAL_FIXTURES "/tx2/venda_interna.tx2")), ChaveNaNFe, chave);
    // comChave moves the issue to the keys' month but leaves the departure at the fixture's date,
    // so the departure is emptied and the two cannot contradict each other.
    campo("DHSAIENT_B10", QString())(l);
    // Character 34 of the key is the emission type. ChaveNFe125Epec carries a 4 there, so its text
    // takes the two contingency lines, while a key with a 1 skips this block.
    if (chave.mid(34, 1) != QLatin1String("1")) {
        // The search is for the exact line comChave has just written, for example "TPEMIS_B22=4",
        // and the +1 gives the position after it.
        const qsizetype depois = l.indexOf(QStringLiteral("TPEMIS_B22=") + chave.mid(34, 1)) + 1;
        // Both insertions use the same position, so the later one ends up in front: the reason
        // goes in first and the time second, which leaves TPEMIS_B22, DHCONT_B28, XJUST_B29 in
        // this order.
        l.insert(depois, QStringLiteral("XJUST_B29=FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA"));
        l.insert(depois, QStringLiteral("DHCONT_B28=") + EmissaoDasChaves.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate));
    }
    // The text ends with a CRLF before `extra`, so an instruction such as "ignorarmodo=true"
    // starts on a line of its own. `extra` has to bring its own line end.
    return QStringLiteral("NumLote=17\r\nFormato=tx2\r\n") + l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + extra;
}

// The NFC-e of batch 18: the point of sale's anonymous coupon as the module writes it in layout 4.00 (one item, 74.85
// in cash, its change in the payment group), issued by the keys' company in São Paulo and in homologation, as the
// manager's environment is.
QString tx2NFCe()
{
    // The coupon is assembled from the point of sale fixture's header, body and payment group and
    // closed by SALVAR. The 456 is the number that the consultation of the NFC-e journey expects
    // back.
    QStringList l = cupom_nfce::cabecalhoTx2(456) + cupom_nfce::corpoTx2() +
                    cupom_nfce::parteYA({"TPAG_YA02=01", "VPAG_YA03=74.85", "VTROCO_YA09=0.00"}) + QStringList{QStringLiteral("SALVAR")};
    // This runs before the replacements below, which touch other fields: the key's fields come
    // from ChaveNFCe and the address, tax registration and environment from the list.
    l = comChave(l, ChaveNaNFe, ChaveNFCe);
    // The first element names std::pair and thereby sets the type of the list; the other braces
    // convert to it. The municipality code appears twice, for the place of the taxable event and
    // for the issuer's address, and both must name the same town as XMUN_C11.
    for (const auto &[nome, valor] : {std::pair{"CMUNFG_B12", "3550308"}, {"CMUN_C10", "3550308"}, {"XMUN_C11", "SAO PAULO"}, {"UF_C12", "SP"},
                                      {"CEP_C13", "01001000"}, {"FONE_C16", "1133334444"}, {"IE_C17", "111222333444"}, {"TPAMB_B24", "2"},
                                      {"XPROD_I04", "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}})
        campo(nome, QString::fromLatin1(valor))(l);
    // Here the format line comes before the batch number, the reverse of tx2NFe, so the two texts
    // together show that the order of the header lines does not matter.
    return QStringLiteral("Formato=tx2\r\nNumLote=18\r\n") + l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The CT-e of batch 19: the module's road CT-e 3.00 in its batch envelope, its recipient's address frete@cliente.com.br.
QString tx2CTe()
{
    // The family's own name set is needed because the same numbering means other things here:
    // MOD_10 is the model of the CT-e, while SERIE_9 and NMDF_10 belong to the MDF-e.
    QStringList l = comChave(textoDoModulo("tx2_cte/rodoviario_300.tx2"), ChaveNoCTe, ChaveCTe);
    // This line is an instruction to the manager and not a field of the CT-e. The address comes
    // back in the consultation under `emailtomador`.
    campo("emaildestinatario", QStringLiteral("frete@cliente.com.br"))(l);
    // The batch number and the version sit in an envelope in front of the format line. The 19 is
    // the first field expected in the send's answer.
    return QStringLiteral("incluirenviCTe\r\nidLote=19\r\nversao=3.00\r\nsalvarenviCTe\r\nFormato=tx2\r\n") + l.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
}

// The MDF-e of batch 20: the module's manifest to one town (São Paulo), with its NF-e and CT-e, seal, driver and insurance.
QString tx2MDFe()
{
    // The fixture already holds its own envelope with an idLote, so unlike the CT-e nothing is put
    // around it.
    QStringList l = comChave(textoDoModulo("tx2_mdfe/mdfe_uma_cidade.tx2"), ChaveNoMDFe, ChaveMDFe);
    // Overwrites the number the fixture came with, which is 77 where the same file is sent
    // unchanged; the journey then expects an answer that starts with 20.
    campo("idLote", QStringLiteral("20"))(l);
    return QStringLiteral("Formato=tx2\r\n") + l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The NFS-e and the SAT coupon have no national document the managers check: they stay the short texts of the
// fields their answers need.
const QString Tx2NFSe = QStringLiteral("formato=tx2\r\npadrao=TecnoNFSe\r\nnomecidade=TABRENZ\r\nINCLUIRRPS\r\nidIntegracao=9001\r\n"
                                       "NumeroRps=55\r\nSerieRps=A1\r\nValorServicos=300.00\r\nSALVARRPS\r\n");
// The integration id 901 is the handle by which the offline consultation finds the coupon, since
// its key is not known before the answer. The payment of 25.50 is the amount that consultation
// returns.
const QString Tx2Sat = QStringLiteral("Formato=tx2\r\nIdIntegracao=901\r\nINCLUIR\r\nversaoDadosEnt_A03=0.08\r\nCNPJ_C02=11222333000181\r\n"
                                      "INCLUIRITEM\r\nnItem_H02=1\r\nxProd_I04=Linguiça toscana\r\nSALVARITEM\r\nINCLUIRPARTE=PAGAMENTO\r\n"
                                      "cMP_WA03=01\r\nvMP_WA04=25.50\r\nSALVARPARTE=PAGAMENTO\r\nSALVAR\r\n");

// The SAT client's encoding: the whole text, blanks as "+", every other reserved byte as %XX.
QByteArray codificacaoSat(const QString &texto)
{
    // The blank is on the list of characters left alone, so it is still a blank when the
    // replacement turns it into "+". A real plus sign is not on the list and has become %2B by
    // then, so the two stay distinct. "=" becomes %3D and a line end %0D%0A, which leaves no
    // visible field separator in the body.
    return QUrl::toPercentEncoding(texto, "!$'()*-.@_ ").replace(' ', '+');
}

bool ehProtocolo(const QString &s)
{
    // Fifteen digits with a leading 1, anchored at both ends. An empty protocol, as in the answer
    // "|580|...", does not match.
    return QRegularExpression(QStringLiteral("^1\\d{14}$")).match(s).hasMatch();
}

bool ehDataHora(const QString &s)
{
    // Checks the shape and not the calendar: two-digit day and month, four-digit year, one blank,
    // then the time. 31/01/2026 23:59:59 matches, and a date without its time does not.
    return QRegularExpression(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$")).match(s).hasMatch();
}

// Compares an answer line field by field; "{prot}" stands for a protocol, "{data}" for a date and time,
// "{cdata:<root>}" for a CDATA-wrapped XML of that root, "{dia}"/"{hora}" for the SAT's date and time.
void confereLinha(const QString &linha, const QStringList &esperado)
{
    // Empty fields are kept by the split, so "AUTORIZADA|0|" has three fields and a cancellation
    // date not yet set still occupies its place. An empty answer counts as one empty field.
    const QStringList campos = linha.split(QLatin1Char('|'));
    // A different number of fields ends this helper before the loop indexes `campos`. It ends the
    // helper alone: the calling test goes on to its next step.
    ASSERT_EQ(campos.size(), esperado.size()) << linha.toStdString();
    for (qsizetype i = 0; i < esperado.size(); ++i) {
        // The trace counts from 1, so "campo 3" in a failure is the third field of the answer.
        SCOPED_TRACE("campo " + std::to_string(i + 1));
        const QString &e = esperado[i];
        // The tokens cover values the server makes up at run time. Everything else falls through
        // to the last branch and is compared literally, the empty string included.
        if (e == QLatin1String("{prot}"))
            EXPECT_TRUE(ehProtocolo(campos[i])) << campos[i].toStdString();
        else if (e == QLatin1String("{data}"))
            EXPECT_TRUE(ehDataHora(campos[i])) << campos[i].toStdString();
        else if (e == QLatin1String("{dia}"))
            EXPECT_EQ(campos[i], QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        else if (e == QLatin1String("{hora}"))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")).match(campos[i]).hasMatch());
        else if (e.startsWith(QLatin1String("{cdata:"))) {
            // For "{cdata:nfeProc}", mid(7) leaves "nfeProc}" and chopped(1) drops the brace,
            // giving "nfeProc".
            const QString raiz = e.mid(7).chopped(1);
            // The opening tag is compared without its ">", because attributes such as a namespace
            // may follow the name; the closing tag has none and is compared whole.
            EXPECT_TRUE(campos[i].startsWith(QStringLiteral("<![CDATA[<") + raiz)) << campos[i].left(40).toStdString();
            EXPECT_TRUE(campos[i].endsWith(QStringLiteral("</") + raiz + QStringLiteral(">]]>")));
        } else
            EXPECT_EQ(campos[i], e);
    }
}

// One row of the journey table. The rows are filled by position, so a new member has to be placed
// in the same spot in each of the rows.
struct Jornada
{
    const char *nome;
    // The role given to the server that serves the row. The SAT coupon and the NFC-e share the
    // path `nfce` and differ by this role.
    PapelGerenciador papel;
    // First segment of the path; "nfe" here and "email" later make the request "nfe/email".
    QString familia;
    // A function and not a text because the SAT posts its body encoded as a whole, while the other
    // rows go through the fixture's `envia`.
    std::function<QString(const Gerenciador &)> envia;
    QString chave;            // empty: read from the send answer (SAT) or none (NFS-e)
    QString respostaEnvio;    // the whole send answer; "{prot}" and "{chave}" replaced
    QString consulta;         // query after the family's path; {K} is the key
    QStringList linha;        // the consulted line, field by field
    QStringList email;        // the e-mail post's lines (empty: none)
    QString assunto;
    QString imprime;          // the PDF request
    QString titulo;           // what the PDF names
    QByteArray cancela;       // the cancellation body; {K} is the key
    QString codigoCancela;    // the second field of its answer
    QString situacaoCancelada; // query that answers the situation after the cancellation
    QByteArray inutiliza;     // empty: none
};

// Runs each row on a server of its own. The steps depend on their order: the consultation expects
// `envemail` 0 and no cancellation, so it comes before the e-mail and the cancellation, and the
// void comes last. A failed ASSERT in the body ends the test, and the families after that row are
// then not run.
TEST(GerenciadorDocumentosJornada, EachFamilySendsConsultsMailsPrintsCancelsAndVoids)
{
    const QString Cnpj = CnpjEmpresa;
    // The answer to a send differs by family. The four national documents answer batch, key,
    // situation, code and reason; the NFS-e answers its handle, integration id, RPS number and
    // series ("1|9001|55|A1"); the SAT answers protocol, key, code and reason. The MDF-e row has
    // no void, and the SAT row has neither void nor e-mail, which the empty members express.
    const Jornada jornadas[] = {
        {"NF-e", PapelGerenciador::Servidor, QStringLiteral("nfe"), [](const Gerenciador &g) { return g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe)); },
         ChaveNFe, QStringLiteral("17|{chave}|AUTORIZADA|100|Autorizado o uso da NF-e"),
         QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave={K}"),
         {QStringLiteral("{prot}"), ChaveNFe, QStringLiteral("100"), QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("AUTORIZADA"), QStringLiteral("0"),
          QStringLiteral("compras@cliente.com.br"), QString(), QStringLiteral("{data}"), QStringLiteral("123"), QStringLiteral("1"), QString()},
         {QStringLiteral("EmailDestinatario=compras@cliente.com.br"), QStringLiteral("ChaveNota=") + ChaveNFe, QStringLiteral("EmailCCo="),
          QStringLiteral("EmailCC=fiscal@frigorifico.com.br"), QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : 123"),
          QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica "), QStringLiteral("AnexaPDF=1")},
         QStringLiteral("NOTA FISCAL ELETRÔNICA : 123"), QStringLiteral("imprime?ChaveNota={K}&url=1&ModoImpressao=PDF"), QStringLiteral("DANFE ") + ChaveNFe,
         "ChaveNota={K}&Justificativa=Erro na emissao da nota fiscal&CNPJ=11222333000181&Grupo=G1", QStringLiteral("135"),
         QStringLiteral("consulta?limite=1&Campos=situacao,nprotcanc&Filtro=chave={K}"),
         "Ano=26&Serie=1&NFIni=200&NFFin=210&CNPJ=11222333000181&Justificativa=Quebra de sequencia na numeracao"},
        {"NFC-e", PapelGerenciador::Servidor, QStringLiteral("nfce"), [](const Gerenciador &g) { return g.envia(QStringLiteral("nfce"), tx2NFCe()); }, ChaveNFCe,
         QStringLiteral("18|{chave}|AUTORIZADA|100|Autorizado o uso da NFC-e"),
         QStringLiteral("consulta?&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario"
                        "&Visao=TspdNFCe&Filtro=chave={K}&Ordem=handle desc"),
         {QStringLiteral("{prot}"), ChaveNFCe, QStringLiteral("100"), QStringLiteral("Autorizado o uso da NFC-e"), QStringLiteral("AUTORIZADA"), QStringLiteral("0"),
          QString(), QString(), QStringLiteral("{data}"), QStringLiteral("456"), QStringLiteral("1"), QString(), QStringLiteral("{cdata:nfeProc}")},
         {QStringLiteral("EmailDestinatario=cliente@exemplo.com.br"), QStringLiteral("ChaveNota=") + ChaveNFCe}, QString(),
         QStringLiteral("imprime?chavenota={K}&url=1&TextoLivre=SEGUNDA%20VIA"), QStringLiteral("DANFE NFC-e ") + ChaveNFCe,
         "ChaveNota={K}&Justificativa=Cliente desistiu da compra&CNPJ=11222333000181&Grupo=G1", QStringLiteral("135"),
         QStringLiteral("consulta?limite=1&Campos=situacao,nprotcanc&Visao=TspdNFCe&Filtro=chave={K}"),
         "Ano=26&Serie=1&NFIni=500&NFFin=500&CNPJ=11222333000181&Justificativa=Numero pulado pelo caixa 3"},
        {"CT-e", PapelGerenciador::Servidor, QStringLiteral("cte"), [](const Gerenciador &g) { return g.envia(QStringLiteral("cte"), tx2CTe()); }, ChaveCTe,
         QStringLiteral("19|{chave}|AUTORIZADA|100|Autorizado o uso da CT-e"),
         QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,emailtomador,dtCancelamento,dtAutorizacao,numero,serie&Filtro=chave={K}"),
         {QStringLiteral("{prot}"), ChaveCTe, QStringLiteral("100"), QStringLiteral("Autorizado o uso da CT-e"), QStringLiteral("AUTORIZADA"), QStringLiteral("0"),
          QStringLiteral("frete@cliente.com.br"), QString(), QStringLiteral("{data}"), QStringLiteral("789"), QStringLiteral("1")},
         {QStringLiteral("EmailDestinatario=frete@cliente.com.br"), QStringLiteral("ChaveNota=") + ChaveCTe, QStringLiteral("EmailCCo="), QStringLiteral("EmailCC="),
          QStringLiteral("Assunto=Envio de Conhecimento Transporte Eletrônico CT-e: 789"), QStringLiteral("Texto=Segue o CT-e"), QStringLiteral("AnexaPDF=1")},
         QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: 789"), QStringLiteral("imprime?ChaveNota={K}&url=1"), QStringLiteral("DACTE ") + ChaveCTe,
         "ChaveNota={K}&Justificativa=Frete lancado em duplicidade&fuso=-03:00&CNPJ=11222333000181&Grupo=G1", QStringLiteral("135"),
         QStringLiteral("consulta?limite=1&Campos=situacao,nprotcanc&Filtro=chave={K}"),
         "Ano=26&cnpj=11222333000181&Serie=1&CTIni=900&CTFin=905&Justificativa=Faixa nao utilizada pela filial"},
        {"MDF-e", PapelGerenciador::Servidor, QStringLiteral("mdfe"), [](const Gerenciador &g) { return g.envia(QStringLiteral("mdfe"), tx2MDFe()); }, ChaveMDFe,
         QStringLiteral("20|{chave}|AUTORIZADA|100|Autorizado o uso da MDF-e"),
         QStringLiteral("consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,"
                        "dtencerramento,nprotenc&Filtro=chave={K}"),
         {QStringLiteral("{prot}"), ChaveMDFe, QStringLiteral("100"), QStringLiteral("Autorizado o uso da MDF-e"), QStringLiteral("AUTORIZADA"), QStringLiteral("0"),
          QString(), QString(), QStringLiteral("{data}"), QStringLiteral("12"), QStringLiteral("1"), QString(), QString(), QString()},
         {QStringLiteral("EmailDestinatario=logistica@cliente.com.br"), QStringLiteral("ChaveNota=") + ChaveMDFe, QStringLiteral("EmailCCo="),
          QStringLiteral("EmailCC="), QStringLiteral("Assunto=MDF-e 12"), QStringLiteral("Texto=Segue o MDF-e"), QStringLiteral("AnexaPDF=0")},
         QStringLiteral("MDF-e 12"), QStringLiteral("imprime?ChaveNota={K}&Url=1"), QStringLiteral("DAMDFE ") + ChaveMDFe,
         "ChaveNota={K}&Justificativa=Viagem cancelada pelo cliente&DHEvento=2026-12-17T10:00:00-03:00", QStringLiteral("135"),
         QStringLiteral("consulta?limite=1&Campos=situacao,nprotcanc&Filtro=chave={K}"), QByteArray()},
        {"NFS-e", PapelGerenciador::Servidor, QStringLiteral("nfse"), [](const Gerenciador &g) { return g.envia(QStringLiteral("nfse"), Tx2NFSe); }, QString(),
         QStringLiteral("1|9001|55|A1"),
         QStringLiteral("consulta?Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc"
                        "&visao=TspdNFSe&Filtro=handle=1"),
         {QStringLiteral("{prot}"), QStringLiteral("9001"), QStringLiteral("Autorizado o uso da NFS-e"), QStringLiteral("AUTORIZADA"), QStringLiteral("0"), QString(),
          QString(), QStringLiteral("{data}"), QStringLiteral("55"), QStringLiteral("A1"), QString()},
         {QStringLiteral("EmailTomador=tomador@cliente.com.br"), QStringLiteral("Handle=1"), QStringLiteral("CNPJ=11222333000181"),
          QStringLiteral("NomeCidade=TABRENZ"), QStringLiteral("Assunto=NFS-e 55"), QStringLiteral("Texto=Segue a NFS-e")},
         QStringLiteral("NFS-e 55"), QStringLiteral("imprime?NomeCidade=TABRENZ&NumRPS=55&SerieRPS=A1&ChaveNota=9001&url=1"), QStringLiteral("DANFSE RPS55-A1"),
         "NomeCidade=TABRENZ&SerieRPS=A1&NumRPS=55&IDIntegracao=9001&CNPJ=11222333000181&Grupo=G1", QStringLiteral("101"),
         QStringLiteral("consulta?limite=1&Campos=situacao,nprotcanc&Visao=TspdNFSe&Filtro=cnpj=11222333000181+and+nrps=55+and+serie=A1"),
         "Grupo=G1&CNPJ=11222333000181&Ano=26&Serie=A1&NFIni=70&NFFin=72&Justificativa=RPS extraviados no talao"},
        {"CF-e SAT", PapelGerenciador::Sat, QStringLiteral("nfce"), [](const Gerenciador &g) { return g.post(QStringLiteral("nfce/envia"), codificacaoSat(Tx2Sat)); },
         QString(), QStringLiteral("{prot}|{chave}|06000|Emitido com sucesso"), QStringLiteral("consultaoffline?consulta=sat&filtro=idintegracao=901"),
         {QStringLiteral("{K}"), QStringLiteral("901"), QStringLiteral("06000"), QStringLiteral("100"), QStringLiteral("{dia}"), QStringLiteral("{hora}"),
          QStringLiteral("1"), QStringLiteral("900000001"), QStringLiteral("25.50"), QStringLiteral("Emitido com sucesso")},
         {}, QString(), QStringLiteral("imprime?ChaveNota={K}&Url=1&ModoImpressao=PDF"), QStringLiteral("CF-e SAT {K}"), QByteArray(), QStringLiteral("07000"),
         QString(), QByteArray()},
    };
    for (const Jornada &j : jornadas) {
        SCOPED_TRACE(j.nome);
        // A fresh server per row is what lets the table count on handle 1 for the NFS-e and on
        // exactly one recorded e-mail and one recorded void.
        Gerenciador g(j.papel);
        const QString resposta = j.envia(g);
        // Compared in upper case, so the word is found in whatever case the answer writes it. The
        // steps below need a document, hence the assertion that stops.
        ASSERT_FALSE(resposta.toUpper().contains(QLatin1String("EXCEPTION"))) << resposta.toStdString();
        // The SAT makes the coupon's key: state, year-month, CNPJ, model 59, and a check digit.
        QString chave = j.chave;
        // The other rows know their key beforehand, or have none, as the NFS-e. For the coupon the
        // second field of the answer is the first place where the key appears.
        if (j.papel == PapelGerenciador::Sat) {
            chave = resposta.section(QLatin1Char('|'), 1, 1);
            EXPECT_TRUE(GerenciadorDocumentosStandin::chaveValida(chave)) << chave.toStdString();
            EXPECT_EQ(chave.left(2), QStringLiteral("35"));
            // The year and month are those of today, taken from the test's own clock, and not the
            // December 2026 of the fixed keys.
            EXPECT_EQ(chave.mid(2, 4), QDate::currentDate().toString(QStringLiteral("yyMM")));
            EXPECT_EQ(chave.mid(6, 14), Cnpj);
            EXPECT_EQ(chave.mid(20, 2), QStringLiteral("59"));
        }
        // The documents with a national layout went through the manager's checks, and it signed what it built.
        if (!j.chave.isEmpty()) {
            const auto d = g.standin.documento(chave);
            ASSERT_TRUE(d.has_value());
            EXPECT_TRUE(d->xmlAssinado.contains("<SignatureValue>")) << d->xmlAssinado.left(200).toStdString();
        }
        // Takes its argument by value and returns the changed copy, so the table rows keep their
        // placeholders. The lambda holds `chave` by reference, and the key must therefore be
        // settled before the first call.
        const auto troca = [&chave](QString s) { return s.replace(QLatin1String("{K}"), chave).replace(QLatin1String("{chave}"), chave); };
        const auto trocaBytes = [&chave](QByteArray s) { return s.replace("{K}", chave.toUtf8()); };
        // The placeholder is filled in before the split. "{prot}" is left as it is, for
        // confereLinha to recognise.
        QStringList envio = troca(j.respostaEnvio).split(QLatin1Char('|'));
        confereLinha(resposta, envio);

        QStringList linha;
        // Also applied to the expected fields, because the SAT row has the key itself, written
        // "{K}", as its first field.
        for (const QString &c : j.linha)
            linha << troca(c);
        const QString prefixo = j.familia + QLatin1Char('/');
        // Still before the e-mail and the cancellation, which would change `envemail` and
        // `situacao`.
        confereLinha(g.get(prefixo + troca(j.consulta)), linha);

        if (!j.email.isEmpty()) {
            const QByteArray corpo = corpoInteiro(j.email);
            // The prefix is enough here; the address itself is compared below against the recorded
            // e-mail.
            EXPECT_TRUE(g.post(prefixo + QStringLiteral("email"), corpo).startsWith(QLatin1String("E-mail enviado com sucesso para ")));
            // The record keeps the body as it came: one encoded text, no bare "=" in it.
            const auto pedidos = g.standin.requisicoes();
            // The e-mail post is the latest request at this point, so the last record is the one
            // to compare.
            EXPECT_EQ(pedidos.last().body, corpo);
            EXPECT_FALSE(pedidos.last().body.contains('='));
            ASSERT_EQ(g.standin.emails().size(), 1);
            // The first line of `email` must be the one with the destination. It is named
            // EmailDestinatario in some rows and EmailTomador in the NFS-e, so the test takes what
            // follows the first "=" and ignores the name.
            EXPECT_EQ(g.standin.emails().first().para, j.email.first().section(QLatin1Char('='), 1));
            EXPECT_EQ(g.standin.emails().first().assunto, j.assunto);
        }

        // With the url parameter set to 1 the answer is the address of the file and not its
        // content.
        const QString endereco = g.get(prefixo + troca(j.imprime));
        ASSERT_TRUE(endereco.startsWith(g.standin.urlBase() + QStringLiteral("/ManagerAPIWeb/arquivos/"))) << endereco.toStdString();
        KitCall download;
        // The request carries the address and nothing else, so the file is fetched without the
        // login cookie that the other requests send.
        download.url = QUrl(endereco);
        const KitReply pdf = kitSend(download);
        EXPECT_EQ(pdf.status, 200);
        EXPECT_TRUE(pdf.body.startsWith("%PDF-1.4"));
        EXPECT_TRUE(pdf.body.endsWith("%%EOF\n"));
        // PDF writes a literal string between parentheses, which is why the title is searched as
        // "(DANFE ...)". The bytes are compared in Latin-1, so a title with accents outside that
        // set would not be found.
        EXPECT_TRUE(pdf.body.contains(QByteArray("(" + troca(j.titulo).toLatin1() + ")")));

        // The SAT client encodes its whole body, the "=" included, so the cancellation arrives as
        // "chavenota%3D" and the key. The other families send a plain form.
        const QByteArray corpoCancela = j.papel == PapelGerenciador::Sat ? QUrl::toPercentEncoding(QStringLiteral("chavenota=") + chave) : trocaBytes(j.cancela);
        const QStringList cancelada = g.post(prefixo + QStringLiteral("cancela"), corpoCancela).split(QLatin1Char('|'));
        // Protocol, code and reason. The assertion guards the indexing that follows.
        ASSERT_EQ(cancelada.size(), 3) << cancelada.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ehProtocolo(cancelada[0]));
        EXPECT_EQ(cancelada[1], j.codigoCancela);
        if (j.papel == PapelGerenciador::Sat) {
            // The offline consultation is repeated as before, and its third field has moved from
            // 06000 to 07000: the coupon's own code tells that it was cancelled.
            EXPECT_EQ(g.get(prefixo + troca(j.consulta)).section(QLatin1Char('|'), 2, 2), QStringLiteral("07000"));
        } else {
            const QStringList depois = g.get(prefixo + troca(j.situacaoCancelada)).split(QLatin1Char('|'));
            ASSERT_EQ(depois.size(), 2);
            EXPECT_EQ(depois[0], QStringLiteral("CANCELADA"));
            // The protocol stored with the document must be the very one the cancellation
            // answered, and not just another valid protocol.
            EXPECT_EQ(depois[1], cancelada[0]);
        }

        if (!j.inutiliza.isEmpty()) {
            // An accepted void has the three fields of a cancellation, with 102 as its code.
            const QStringList inutilizada = g.post(prefixo + QStringLiteral("inutiliza"), j.inutiliza).split(QLatin1Char('|'));
            ASSERT_EQ(inutilizada.size(), 3);
            EXPECT_TRUE(ehProtocolo(inutilizada[0]));
            EXPECT_EQ(inutilizada[1], QStringLiteral("102"));
            EXPECT_EQ(inutilizada[2], QStringLiteral("Inutilizacao de numero homologado"));
            ASSERT_EQ(g.standin.inutilizacoes().size(), 1);
            EXPECT_EQ(g.standin.inutilizacoes().first().cnpj, Cnpj);
        }
    }
}

// The columns follow the list in `Campos` and are matched without case, and `nnf` and `numero`
// name the same value. The rows share one server with one document, so the order is the thing that
// varies.
TEST(GerenciadorDocumentosJornada, ConsultationAnswersInTheOrderOfCamposWhateverTheOrder)
{
    Gerenciador g;
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
    const struct
    {
        const char *campos;
        QString esperado;
    } casos[] = {
        {"serie,nnf,chave", QStringLiteral("1|123|") + ChaveNFe},
        {"chave,serie,numero,cstat", ChaveNFe + QStringLiteral("|1|123|100")},
        {"SITUACAO,EnvEmail", QStringLiteral("AUTORIZADA|0")},
        {"nlote,situacao", QStringLiteral("17|AUTORIZADA")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campos);
        // Both placeholders are filled in one call of arg, so a "%" inside the first value would
        // not be taken for the second marker.
        EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?limite=1&Campos=%1&Filtro=chave=%2").arg(QLatin1String(c.campos), ChaveNFe)), c.esperado);
    }
    // A batch's consultation answers every document of it, one per line; another batch none.
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe124));
    // The second document was sent under the same batch number 17, and the rows are joined by CRLF
    // in the order they arrived, without a line end after the last.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?Campos=nnf&Visao=TspdNFe&Filtro=lote=17")), QStringLiteral("123\r\n124"));
    // Sorting comes before limiting: descending handles put 124 first, and the limit of 1 then
    // keeps it. The other order would give 123.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?Campos=nnf&Visao=TspdNFe&Filtro=lote=17&Ordem=handle desc&Limite=1")), QStringLiteral("124"));
    // An NF-e batch without documents gives an empty answer, whereas the NFS-e consultation
    // answers a sentence when it finds nothing.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?Campos=nnf&Visao=TspdNFe&Filtro=lote=99")), QString());
    // The XML of an authorised document, in CDATA, found with the situation condition.
    const QString xml = g.get(QStringLiteral("nfe/consulta?&Campos=xmldestinatario&Visao=TspdNFe&Filtro=chave=%1+and+situacao=AUTORIZADA&Limite=100&Inicio=0"
                                             "&Ordem=handle desc")
                                  .arg(ChaveNFe));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<![CDATA[<nfeProc")));
    // The Id inside the document must carry the key with its "NFe" prefix, which ties the returned
    // XML to the document asked for.
    EXPECT_TRUE(xml.contains(QStringLiteral(" Id=\"NFe%1\"").arg(ChaveNFe)));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nNF>123</nNF>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vNF>2850.00</vNF>")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</nfeProc>]]>")));
    // A field the server does not have is an error, as the server's own query would be.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?limite=1&Campos=chave,valorx&Filtro=chave=%1").arg(ChaveNFe)),
              QStringLiteral("EXCEPTION|EspdManException|Campo desconhecido: valorx"));
}

// Removes the Id line and changes series, number, code and digit, so the key in the answer can
// only come from the fields.
TEST(GerenciadorDocumentosJornada, KeyMissingFromTheTx2IsMadeFromTheDocumentsFields)
{
    Gerenciador g;
    // The company's sale of series 2, number 321, code 87654321 (check digit 7), issued 2026-12-17 10:00, without ID_A03.
    QStringList linhas = tx2NFe(ChaveNFe).replace(QStringLiteral("NumLote=17"), QStringLiteral("NumLote=3")).split(QStringLiteral("\r\n"));
    // The whole line goes, not just its value, so the server meets a document that has no Id
    // field.
    linhas.removeIf([](const QString &l) { return l.startsWith(QLatin1String("ID_A03=")); });
    for (const auto &[nome, valor] : {std::pair{"SERIE_B07", "2"}, {"NNF_B08", "321"}, {"CNF_B03", "87654321"}, {"CDV_B23", "7"}})
        campo(nome, QString::fromLatin1(valor))(linhas);
    // The expected key reads 35, 2612, 11222333000181, 55, 002, 000000321, 1, 87654321 and 7. Its
    // digit is the usual modulo 11: weights 2 to 9 from the right give a sum of 587, the remainder
    // by 11 is 4, and 11 minus 4 is 7.
    EXPECT_EQ(g.envia(QStringLiteral("nfe"), linhas.join(QStringLiteral("\r\n"))), QStringLiteral("3|35261211222333000181550020000003211876543217|AUTORIZADA|100|Autorizado o uso da NF-e"));
}

// Adds a driver, closes the manifest and tries to close it again. The driver has to come first,
// because once closed the MDF-e refuses events.
TEST(GerenciadorDocumentosJornada, MdfeIsClosedAndTakesADriver)
{
    Gerenciador g;
    g.envia(QStringLiteral("mdfe"), tx2MDFe());
    const QString condutor = QStringLiteral("ChaveNota=%1&DHEvento=2026-12-17T11:00:00-03:00&NumProtocolo=1&SequenciaEvento=1&Documento=ICO"
                                            "&NomeCondutor=JOAO DA SILVA&CPFCondutor=12345678909")
                                 .arg(ChaveMDFe);
    // The section from field 1 on drops the protocol, which is made at run time, and compares the
    // rest whole.
    EXPECT_EQ(g.post(QStringLiteral("mdfe/inccond"), condutor.toUtf8()).section(QLatin1Char('|'), 1), QStringLiteral("135|Evento registrado e vinculado a MDF-e"));
    const QString encerra = QStringLiteral("ChaveNota=%1&DHEvento=2026-12-17T18:00:00-03:00&NumProtocolo=1&SequenciaEvento=1&DataEncerramento=2026-12-17"
                                           "&CodUfEncerramento=41&CodMunicipioEncerramento=4106902")
                                .arg(ChaveMDFe);
    // Kept for comparison with `nprotenc` in the consultation, so the test proves that the
    // closing's own protocol was stored.
    const QString protocolo = g.post(QStringLiteral("mdfe/encerra"), encerra.toUtf8()).section(QLatin1Char('|'), 0, 0);
    const QStringList linha = g.get(QStringLiteral("mdfe/consulta?limite=1&Campos=situacao,dtencerramento,nprotenc&Filtro=chave=%1").arg(ChaveMDFe))
                                  .split(QLatin1Char('|'));
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], QStringLiteral("ENCERRADA"));
    EXPECT_TRUE(ehDataHora(linha[1]));
    EXPECT_EQ(linha[2], protocolo);
    const auto d = g.standin.documento(ChaveMDFe);
    ASSERT_TRUE(d);
    // Two accepted events, in the order they were sent. The second closing below is refused and
    // comes after this count.
    ASSERT_EQ(d->eventos.size(), 2);
    // A recorded event starts with its code and its sequence: 110114 is the inclusion of the
    // driver and 110112 the closing, both with sequence 1.
    EXPECT_TRUE(d->eventos[0].startsWith(QLatin1String("110114|1|")));
    EXPECT_TRUE(d->eventos[0].endsWith(QLatin1String("|JOAO DA SILVA;12345678909")));
    EXPECT_TRUE(d->eventos[1].startsWith(QLatin1String("110112|1|")));
    // A closed MDF-e takes no more events.
    EXPECT_EQ(g.post(QStringLiteral("mdfe/encerra"), encerra.toUtf8()), QStringLiteral("|580|Rejeicao: O evento exige um MDF-e autorizado"));
}

// The NFS-e has no access key, so it is looked up by the numbers the client holds: integration id,
// RPS number and series, or the server's handle.
TEST(GerenciadorDocumentosJornada, NfseIsFoundByHandleIntegrationIdOrRpsAndExportsItsXml)
{
    Gerenciador g;
    g.envia(QStringLiteral("nfse"), Tx2NFSe);
    EXPECT_EQ(g.get(QStringLiteral("nfse/consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=11222333000181+and+idintegracao=9001")),
              QStringLiteral("1"));
    // A search by handle that finds nothing answers a sentence, so a client cannot treat any
    // non-empty answer as a handle.
    EXPECT_EQ(g.get(QStringLiteral("nfse/consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=11222333000181+and+idintegracao=9999")),
              QStringLiteral("Nenhum registro foi encontrado"));
    EXPECT_EQ(g.get(QStringLiteral("nfse/consulta?Campos=nrps,serie&visao=TspdNFSe&Filtro=idintegracao=9001")), QStringLiteral("55|A1"));
    // The interval starts and ends on today's date because the document was just sent; both ends
    // must count as inside it.
    const QDate hoje = QDate::currentDate();
    const QByteArray exporta = corpoInteiro({QStringLiteral("DtInicial=") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
                                             QStringLiteral("DtFinal=") + hoje.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("NInicial=1"),
                                             QStringLiteral("NFinal=100"), QStringLiteral("Tipo=EMISSAO"), QStringLiteral("NomeCidade=TABRENZ"),
                                             QStringLiteral("URL=1"), QStringLiteral("CNPJ=11222333000181")});
    // The export answers an address, as printing does, and the file behind it is fetched
    // separately.
    const QString endereco = g.post(QStringLiteral("nfse/exportaxml"), exporta);
    KitCall download;
    download.url = QUrl(endereco);
    const KitReply xml = kitSend(download);
    EXPECT_EQ(xml.status, 200);
    EXPECT_TRUE(xml.body.startsWith("<ListaNfse><Nfse><Numero>55</Numero><Serie>A1</Serie>"));
    // The resolve and the discard of the NFS-e name it by handle; an authorised one is not discarded.
    EXPECT_TRUE(g.post(QStringLiteral("nfse/resolve"), "NomeCidade=TabrenzSP&Handle=1").contains(QLatin1String("AUTORIZADA")));
    // The document was authorised by the send above, and a document in a final situation is
    // refused by the discard.
    EXPECT_TRUE(g.post(QStringLiteral("nfse/descarta"), "NomeCidade=Tabrenz&handle=1").startsWith(QLatin1String("EXCEPTION|EspdManException|")));
}

// Each row gets a fresh server whose delimiter is ";", so the expected texts also show that the
// configured delimiter is used in the exception and not a fixed "|".
TEST(GerenciadorDocumentosExcecoes, EachNamedClassAnswersInTheServersFormWithTheCompanysDelimiter)
{
    struct Caso
    {
        const char *nome;
        // Takes the server by reference to non-const, because some rows first change its mode, its
        // users or its cookie.
        std::function<QString(Gerenciador &)> pede;
        QString esperado;
    };
    // The class name is part of what clients compare. The MDF-e row expects the CT-e's class name
    // together with a message that names the MDF-e, so the family must be read from the text
    // there. The three failed logins with a cookie share one message, so the answer does not tell
    // which part was wrong.
    const Caso casos[] = {
        {"NF-e unknown to the resolve", [](Gerenciador &g) { return g.post(QStringLiteral("nfe/resolve"), "chaveNota=" + ChaveNFe.toUtf8()); },
         QStringLiteral("EXCEPTION;EspdManNFeHandleNotFoundException;NF-e não foi encontrado(a): ") + ChaveNFe},
        {"CT-e unknown to the discard", [](Gerenciador &g) { return g.post(QStringLiteral("cte/descarta"), "chaveNota=" + ChaveCTe.toUtf8()); },
         QStringLiteral("EXCEPTION;EspdManCTeHandleNotFoundException;CT-e não foi encontrado(a): ") + ChaveCTe},
        {"MDF-e unknown to the resolve", [](Gerenciador &g) { return g.post(QStringLiteral("mdfe/resolve"), "chaveNota=" + ChaveMDFe.toUtf8()); },
         QStringLiteral("EXCEPTION;EspdManCTeHandleNotFoundException;MDF-e não foi encontrado(a): ") + ChaveMDFe},
        {"NFC-e unknown to the cancellation",
         [](Gerenciador &g) { return g.post(QStringLiteral("nfce/cancela"), "ChaveNota=" + ChaveNFCe.toUtf8() + "&Justificativa=Cliente desistiu&CNPJ=1&Grupo=G1"); },
         QStringLiteral("EXCEPTION;EspdManNFCeHandleNotFoundException;NFC-e não foi encontrado(a): ") + ChaveNFCe},
        {"NFC-e in offline contingency",
         [](Gerenciador &g) {
             // The mode has to be set before the send, since the coupon takes its offline
             // situation when it arrives; the resolve then finds it waiting.
             g.standin.setModo(FamiliaDocumento::NFCe, QStringLiteral("OFFLINE"));
             g.envia(QStringLiteral("nfce"), tx2NFCe());
             return g.post(QStringLiteral("nfce/resolve"), "chaveNota=" + ChaveNFCe.toUtf8());
         },
         QStringLiteral("EXCEPTION;EspdManNFCeStandByException;A NFC-e está em contingência offline aguardando a transmissão.")},
        {"RPS sent twice",
         [](Gerenciador &g) {
             // The first send stores RPS 55 of series A1. The second has the same number and
             // series, and its answer is the one compared.
             g.envia(QStringLiteral("nfse"), Tx2NFSe);
             return g.envia(QStringLiteral("nfse"), Tx2NFSe);
         },
         QStringLiteral("EXCEPTION;EspdManNFSeJaExiste;Já existe uma NFS-e com rps(55) e série(A1).")},
        {"wrong password",
         [](Gerenciador &g) {
             g.biscoito = "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=erp&senha=errada;";
             return g.get(QStringLiteral("nfe/status"));
         },
         QStringLiteral("EXCEPTION;EspdAPIWebAuthenticationException;Usuário ou senha inválidos.")},
        {"unknown group",
         [](Gerenciador &g) {
             g.biscoito = "ManagerAPIWeb=cnpj=11222333000181&grupo=G2&usuario=erp&senha=s3gr3d0;";
             return g.get(QStringLiteral("nfe/status"));
         },
         QStringLiteral("EXCEPTION;EspdAPIWebAuthenticationException;Usuário ou senha inválidos.")},
        {"no cookie",
         [](Gerenciador &g) {
             // With the cookie emptied, the message says that no authentication was given, which
             // is another text than the one for wrong credentials.
             g.biscoito.clear();
             return g.post(QStringLiteral("nfe/envia"), "arquivo=" + QUrl::toPercentEncoding(tx2NFe(ChaveNFe)));
         },
         QStringLiteral("EXCEPTION;EspdAPIWebAuthenticationException;Autenticação não informada.")},
        {"user of another company",
         [](Gerenciador &g) {
             // The user exists with this password but belongs to another CNPJ, while the cookie
             // asks for the test company. The login must therefore tie user, group and company
             // together.
             g.standin.adicionaUsuario(QStringLiteral("G9"), QStringLiteral("filial"), QStringLiteral("f1l"), QStringLiteral("99.888.777/0001-66"));
             g.biscoito = "ManagerAPIWeb=cnpj=11222333000181&grupo=G9&usuario=filial&senha=f1l;";
             return g.get(QStringLiteral("nfe/status"));
         },
         QStringLiteral("EXCEPTION;EspdAPIWebAuthenticationException;Usuário ou senha inválidos.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        // Set before the row runs, so the very first answer already uses it.
        g.standin.setDelimitador(QStringLiteral(";"));
        EXPECT_EQ(c.pede(g), c.esperado);
    }
}

// The password here differs from the right one only in the case of its letters, so it also shows
// that passwords are compared exactly. The answer is ignored: what matters is that no document was
// stored.
TEST(GerenciadorDocumentosExcecoes, WrongCookieChangesNothing)
{
    Gerenciador g;
    g.biscoito = "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=erp&senha=S3GR3D0;";
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
    EXPECT_TRUE(g.standin.documentos().isEmpty());
}

// Each row breaks a good batch in one place. The answer must be the TX2 exception with a reason
// that names the spot, and no document may remain, not even the good one that precedes a bad one.
TEST(GerenciadorDocumentosTx2, MalformedBatchIsRefusedWholeAndKeepsNothing)
{
    // The rows edit this text by exact replacement, so a change in the spelling tx2NFe produces
    // would turn an edit into no edit and the batch would be accepted.
    const QString bom = tx2NFe(ChaveNFe);
    struct Caso
    {
        const char *nome;
        QString tx2;
        QString motivo;
    };
    // A reason may carry the line number counted from the first line of the batch, header
    // included: NNF_B08 is the ninth line of the document and, after NumLote and Formato, the
    // eleventh of the text. Blocks must close in the reverse order of their opening, which is why
    // an unclosed DI is reported at SALVARITEM.
    const Caso casos[] = {
        {"no Formato", QString(bom).remove(QStringLiteral("Formato=tx2\r\n")), QStringLiteral("Formato=tx2 não informado")},
        {"document left open", QString(bom).remove(QStringLiteral("SALVAR\r\n")), QStringLiteral("documento sem SALVAR")},
        {"item closed as a part", QString(bom).replace(QStringLiteral("SALVARITEM"), QStringLiteral("SALVARPARTE=DI")),
         QStringLiteral("SALVARPARTE=DI sem o bloco correspondente aberto")},
        {"part left open inside the item", QString(bom).replace(QStringLiteral("NITEM_H02=1\r\n"), QStringLiteral("NITEM_H02=1\r\nINCLUIRPARTE=DI\r\n")),
         QStringLiteral("SALVARITEM sem o bloco correspondente aberto")},
        // Line 11: NumLote, Formato, INCLUIR, VERSAO_A02, ID_A03, CUF_B02, CNF_B03, NATOP_B04, MOD_B06, SERIE_B07, NNF_B08.
        {"a line that is not a field", QString(bom).replace(QStringLiteral("NNF_B08=123"), QStringLiteral("NNF_B08 123")),
         QStringLiteral("linha 11: linha não reconhecida (NNF_B08 123)")},
        {"closing with no document", QStringLiteral("Formato=tx2\r\nSALVAR\r\n"), QStringLiteral("linha 2: SALVAR sem o documento correspondente aberto")},
        {"second document inside the first", QString(bom).replace(QStringLiteral("VNF_W16"), QStringLiteral("INCLUIR\r\nVNF_W16")),
         QStringLiteral("INCLUIR antes de fechar o documento anterior")},
        {"no document", QStringLiteral("NumLote=1\r\nFormato=tx2\r\n"), QStringLiteral("nenhum documento no lote")},
        {"wrong check digit", QString(bom).replace(ChaveNFe, ChaveNFe.left(43) + QLatin1Char('9')), QStringLiteral("Chave de acesso inválida: ")},
        {"key of another model", tx2NFe(ChaveCTe), QStringLiteral("O modelo 57 da chave não é de NF-e.")},
        {"one good and one bad document", bom + QStringLiteral("INCLUIR\r\nnNF_B08=9\r\nSALVAR\r\n"), QStringLiteral("Data de emissão (dhEmi_B09)")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        const QString resposta = g.envia(QStringLiteral("nfe"), c.tx2);
        EXPECT_TRUE(resposta.startsWith(QLatin1String("EXCEPTION|EspdManTx2Exception|"))) << resposta.toStdString();
        // Only part of the message is fixed, as some reasons go on with a key or a line number.
        EXPECT_TRUE(resposta.contains(c.motivo)) << resposta.toStdString();
        EXPECT_TRUE(g.standin.documentos().isEmpty());
    }
}

// Sends one import document with its commands and three of its fields in other cases and with bare
// line feeds, and expects it to be read as usual. The second half removes the number and the
// series to show that they are not filled in from the key.
TEST(GerenciadorDocumentosTx2, ReadsCommandsWithoutCaseAndBlocksInside)
{
    Gerenciador g;
    // The fiscal kit's import (a DI with two additions inside the first item) as the company's, its commands and field
    // names in other cases, LF only.
    QStringList linhas = comChave(linhasDoArquivo(QStringLiteral(KORVA_FISCAL_FIXTURES "/tx2/importacao.tx2")), ChaveNaNFe, ChaveNFe);
    campo("DHSAIENT_B10", QString())(linhas);
    // The keys are whole lines, so a command with its block name, such as INCLUIRPARTE=DI, needs
    // its own entry. The block names keep their case here; only the command changes.
    const QHash<QString, QString> comandos{{QStringLiteral("INCLUIR"), QStringLiteral("incluir")},
                                           {QStringLiteral("SALVAR"), QStringLiteral("salvar")},
                                           {QStringLiteral("INCLUIRITEM"), QStringLiteral("IncluirItem")},
                                           {QStringLiteral("SALVARITEM"), QStringLiteral("salvaritem")},
                                           {QStringLiteral("INCLUIRPARTE=DI"), QStringLiteral("incluirparte=DI")},
                                           {QStringLiteral("INCLUIRPARTE=ADI"), QStringLiteral("IncluirParte=ADI")},
                                           {QStringLiteral("SALVARPARTE=ADI"), QStringLiteral("salvarparte=ADI")},
                                           {QStringLiteral("SALVARPARTE=DI"), QStringLiteral("SalvarParte=DI")}};
    // The name alone is lowered for the key, number and series lines; the value after "=" is kept
    // as it was, so the Id retains its "NFe" prefix.
    for (QString &l : linhas) {
        if (comandos.contains(l))
            l = comandos.value(l);
        else if (l.startsWith(QLatin1String("ID_A03=")) || l.startsWith(QLatin1String("NNF_B08=")) || l.startsWith(QLatin1String("SERIE_B07=")))
            l = l.section(QLatin1Char('='), 0, 0).toLower() + QLatin1Char('=') + l.section(QLatin1Char('='), 1);
    }
    // The header is in lower case too and even the value of the format is written "TX2".
    const QString tx2 = QStringLiteral("numlote=5\nformato=TX2\n") + linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    EXPECT_EQ(g.envia(QStringLiteral("nfe"), tx2), QStringLiteral("5|%1|AUTORIZADA|100|Autorizado o uso da NF-e").arg(ChaveNFe));
    // The number and series, read from fields written in lower case.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?limite=1&Campos=numero,serie&Filtro=chave=%1").arg(ChaveNFe)), QStringLiteral("123|1"));
    // The stored text equals the sent one, with its cases and line feeds, so the server must keep
    // what it received and not a normalised copy.
    EXPECT_EQ(g.standin.documento(ChaveNFe)->tx2, tx2);
    // Without the number and series fields the key alone does not make the document: the manager's converter refuses
    // the batch by the schema, naming the first element missing (serie, before nNF), and nothing is kept.
    Gerenciador semNumero;
    // Works on a copy, as the accepted text was still needed above, and goes to a second server
    // where the key has not been used.
    QString semCampos = tx2;
    // The pattern takes the line feed as well, so no blank line is left behind. It matches the
    // lower-case names because the loop above lowered them.
    semCampos.remove(QRegularExpression(QStringLiteral("(nnf_b08|serie_b07)=\\d+\n")));
    const QString recusa = semNumero.envia(QStringLiteral("nfe"), semCampos);
    EXPECT_TRUE(recusa.startsWith(QLatin1String("EXCEPTION|EspdManTx2Exception|"))) << recusa.toStdString();
    EXPECT_TRUE(recusa.contains(QLatin1String("Expected is ( {http://www.portalfiscal.inf.br/nfe}serie )"))) << recusa.toStdString();
    EXPECT_TRUE(semNumero.standin.documentos().isEmpty());
}

// Scripts a server, sends the same sale and reads back situation, code and reason. A rejected or
// denied document is still stored, which is why the consultation can find it in each of the rows.
TEST(GerenciadorDocumentosDesfechos, ScriptedOutcomesByKeyCompanyAndMode)
{
    struct Caso
    {
        const char *nome;
        // Called on the server before the send, because the outcome is settled when the document
        // arrives.
        std::function<void(GerenciadorDocumentosStandin &)> programa;
        // Lines appended after the document; in this table they carry the instruction that lets a
        // re-sent document ignore the server's mode.
        QString extraTx2;
        QString linha; // situacao|cstat|motivo of the consultation
    };
    // The situation comes from the kind of outcome and not from the code: `rejeita` with 301 stays
    // REJEITADA although its text speaks of a denial, while `denega` gives DENEGADA with 302. The
    // company may be scripted with a punctuated CNPJ and still matches the digits in the document.
    const Caso casos[] = {
        {"authorised by default", [](GerenciadorDocumentosStandin &) {}, QString(), QStringLiteral("AUTORIZADA|100|Autorizado o uso da NF-e")},
        {"rejected by key",
         [](GerenciadorDocumentosStandin &s) { s.programaChave(ChaveNFe, DesfechoGerenciador::rejeita(QStringLiteral("539"), QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso"))); },
         QString(), QStringLiteral("REJEITADA|539|Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso")},
        {"rejected by company",
         [](GerenciadorDocumentosStandin &s) { s.programaCnpj(QStringLiteral("11.222.333/0001-81"), DesfechoGerenciador::rejeita(QStringLiteral("301"), QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente"))); },
         QString(), QStringLiteral("REJEITADA|301|Uso Denegado: Irregularidade fiscal do emitente")},
        {"late emission", [](GerenciadorDocumentosStandin &s) { s.programaChave(ChaveNFe, DesfechoGerenciador::emissaoAtrasada()); }, QString(),
         QStringLiteral("REJEITADA|704|Rejeicao: NFC-e com DATA-HORA DE EMISSAO ATRASADA")},
        {"key wins over company",
         [](GerenciadorDocumentosStandin &s) {
             // The company is scripted to be denied and the key to be authorised; the authorised
             // answer shows that the more specific script decides.
             s.programaCnpj(CnpjEmpresa, DesfechoGerenciador::denega());
             s.programaChave(ChaveNFe, DesfechoGerenciador::autoriza());
         },
         QString(), QStringLiteral("AUTORIZADA|100|Autorizado o uso da NF-e")},
        {"denied", [](GerenciadorDocumentosStandin &s) { s.programaChave(ChaveNFe, DesfechoGerenciador::denega()); }, QString(),
         QStringLiteral("DENEGADA|302|Uso Denegado: Irregularidade fiscal do destinatario")},
        {"registered in FS-DA", [](GerenciadorDocumentosStandin &s) { s.programaChave(ChaveNFe, DesfechoGerenciador::fsda()); }, QString(),
         QStringLiteral("REGISTRADA|999|NF-e registrada em contingencia FS-DA")},
        {"EPEC registered", [](GerenciadorDocumentosStandin &s) { s.programaChave(ChaveNFe, DesfechoGerenciador::epec()); }, QString(),
         QStringLiteral("REGISTRADA|124|Evento EPEC RECEBIDO pelo Sistema de Registro de Eventos")},
        {"server in FS-DA mode", [](GerenciadorDocumentosStandin &s) { s.setModo(FamiliaDocumento::NFe, QStringLiteral("FS-DA")); }, QString(),
         QStringLiteral("REGISTRADA|999|NF-e registrada em contingencia FS-DA")},
        {"server in EPEC mode", [](GerenciadorDocumentosStandin &s) { s.setModo(FamiliaDocumento::NFe, QStringLiteral("EPEC")); }, QString(),
         QStringLiteral("REGISTRADA|124|Evento EPEC RECEBIDO pelo Sistema de Registro de Eventos")},
        {"re-sent ignoring the mode", [](GerenciadorDocumentosStandin &s) { s.setModo(FamiliaDocumento::NFe, QStringLiteral("EPEC")); },
         QStringLiteral("ignorarmodo=true\r\n"), QStringLiteral("AUTORIZADA|100|Autorizado o uso da NF-e")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        c.programa(g.standin);
        g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe, c.extraTx2));
        EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?limite=1&Campos=situacao,cstat,motivo&Filtro=chave=%1").arg(ChaveNFe)), c.linha);
    }
}

// Follows documents that are not final on arrival: one that becomes authorised after a number of
// consultations, one held by a contingency mode until the mode changes, and one rejected and then
// discarded.
TEST(GerenciadorDocumentosDesfechos, ProcessingLastsTheScriptedConsultationsAndRegisteredOnesAreResolvedBackInNormalMode)
{
    Gerenciador g;
    g.standin.programaChave(ChaveNFe, DesfechoGerenciador::processando(2));
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
    // The path is relative to a server, so the same text also serves the separate servers created
    // in the loop below.
    const QString consulta = QStringLiteral("nfe/consulta?limite=1&Campos=situacao,cstat&Filtro=chave=%1").arg(ChaveNFe);
    // Consulting is what moves the document on. With processando(2) the first two consultations
    // still answer 103 and the third answers 100, so an extra call here would shift the answers
    // that follow.
    EXPECT_EQ(g.get(consulta), QStringLiteral("RECEBIDA|103"));
    EXPECT_EQ(g.get(consulta), QStringLiteral("RECEBIDA|103"));
    EXPECT_EQ(g.get(consulta), QStringLiteral("AUTORIZADA|100"));
    // Sent and pending on the server's side, for one consultation each.
    for (const QString &situacao : {QStringLiteral("ENVIADA"), QStringLiteral("PENDENTE")}) {
        // A new server for each situation, since the key is already authorised on the first one.
        Gerenciador outro;
        outro.standin.programaChave(ChaveNFe, DesfechoGerenciador::processando(1, situacao));
        outro.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
        // Both situations share code 105, unlike the 103 of a document merely received, so a
        // client has to look at the situation to tell them apart.
        EXPECT_EQ(outro.get(consulta), situacao + QStringLiteral("|105"));
        EXPECT_EQ(outro.get(consulta), QStringLiteral("AUTORIZADA|100"));
    }

    // FS-DA: registered while the mode lasts; resolved once the server is back in normal mode.
    g.standin.setModo(FamiliaDocumento::NFe, QStringLiteral("FSDA"));
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe124));
    const QString resolve = QStringLiteral("nfe/resolve");
    // A resolve while the mode still holds changes nothing: the document answers as registered
    // again.
    EXPECT_EQ(g.post(resolve, "chaveNota=" + ChaveNFe124.toUtf8()), ChaveNFe124 + QStringLiteral("|REGISTRADA|999|NF-e registrada em contingencia FS-DA"));
    // The mode goes back through the HTTP request that a client would use, not through the setter.
    EXPECT_EQ(g.get(QStringLiteral("nfe/modo?Modo=Normal")), QStringLiteral("1|Modo de operação alterado para Normal"));
    EXPECT_EQ(g.post(resolve, "chaveNota=" + ChaveNFe124.toUtf8()), ChaveNFe124 + QStringLiteral("|AUTORIZADA|100|Autorizado o uso da NF-e"));
    // Only what is not final is discarded.
    g.standin.programaChave(ChaveNFe125Epec, DesfechoGerenciador::rejeita(QStringLiteral("225"), QStringLiteral("Rejeicao: Falha no Schema XML")));
    // This key has emission type 4, so its text includes the contingency time and reason. The
    // server is in normal mode by now and the scripted rejection decides.
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe125Epec));
    EXPECT_EQ(g.post(QStringLiteral("nfe/descarta"), "chaveNota=" + ChaveNFe125Epec.toUtf8()), QStringLiteral("Documento descartado com sucesso."));
    EXPECT_FALSE(g.standin.documento(ChaveNFe125Epec));
    // The first document of the test ended authorised, so the discard refuses it although it
    // accepted the rejected one.
    EXPECT_TRUE(g.post(QStringLiteral("nfe/descarta"), "chaveNota=" + ChaveNFe.toUtf8()).startsWith(QLatin1String("EXCEPTION|EspdManException|")));
}

// Covers failures that happen instead of an answer about a document. In the first table nothing
// was sent beforehand, so the scripted failure must win over the "not found" that a resolve would
// otherwise give.
TEST(GerenciadorDocumentosDesfechos, PathsCompaniesAndKeysFailAsScripted)
{
    struct Caso
    {
        const char *nome;
        std::function<void(GerenciadorDocumentosStandin &)> programa;
        int status;
        QString corpo;
        // True where the client gives up waiting; the status is then 0 and the body empty.
        bool semResposta;
    };
    // A script on a path matches without case, as "NFe/Resolve" shows. Paralysed service and named
    // exceptions are ordinary answers with status 200, and a client has to read the body; only
    // unavailability shows in the status, as 503.
    const Caso casos[] = {
        {"paralysed for a while", [](GerenciadorDocumentosStandin &s) { s.programaCaminho(QStringLiteral("nfe/resolve"), DesfechoGerenciador::paralisado()); },
         200, QStringLiteral("108|Servico Paralisado Momentaneamente (curto prazo)"), false},
        {"paralysed without forecast",
         [](GerenciadorDocumentosStandin &s) { s.programaCaminho(QStringLiteral("NFe/Resolve"), DesfechoGerenciador::paralisado(QStringLiteral("109"))); }, 200,
         QStringLiteral("109|Servico Paralisado sem Previsao"), false},
        {"a named exception on the path",
         [](GerenciadorDocumentosStandin &s) {
             s.programaCaminho(QStringLiteral("nfe/resolve"), DesfechoGerenciador::excecao(QStringLiteral("EspdManNFCeStandByException"), QStringLiteral("Em espera")));
         },
         200, QStringLiteral("EXCEPTION|EspdManNFCeStandByException|Em espera"), false},
        {"server unavailable", [](GerenciadorDocumentosStandin &s) { s.programaCaminho(QStringLiteral("nfe/resolve"), DesfechoGerenciador::indisponivel()); },
         503, QStringLiteral("serviço indisponível"), false},
        {"the key's requests unavailable", [](GerenciadorDocumentosStandin &s) { s.programaChave(ChaveNFe, DesfechoGerenciador::indisponivel()); }, 503,
         QStringLiteral("serviço indisponível"), false},
        {"the company's requests slow", [](GerenciadorDocumentosStandin &s) { s.programaCnpj(CnpjEmpresa, DesfechoGerenciador::lento()); }, 0, QString(), true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        c.programa(g.standin);
        // The last argument limits the wait, so the slow row ends as a timeout instead of holding
        // the test.
        const auto r = g.pede("POST", QStringLiteral("nfe/resolve"), "chaveNota=" + ChaveNFe.toUtf8(), 400);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(QString::fromUtf8(r.body), c.corpo);
        EXPECT_EQ(r.timedOut, c.semResposta);
    }
    // A key scripted slow or unavailable fails its own send, and nothing of the batch is kept.
    for (const DesfechoGerenciador &falha : {DesfechoGerenciador::lento(), DesfechoGerenciador::indisponivel()}) {
        Gerenciador g;
        g.standin.programaChave(ChaveNFe, falha);
        // Posts the form field itself instead of using `envia`, because the status and the timeout
        // have to be seen and not just the text.
        const auto r = g.pede("POST", QStringLiteral("nfe/envia"), "arquivo=" + QUrl::toPercentEncoding(tx2NFe(ChaveNFe)), 400);
        EXPECT_EQ(r.status, falha.tipo == DesfechoGerenciador::Tipo::Lento ? 0 : 503);
        // A client that got no answer may send again: nothing of the failed batch was stored that
        // would make the second attempt a duplicate.
        EXPECT_TRUE(g.standin.documentos().isEmpty());
    }
    // A path scripted for a number of times answers normally afterwards.
    Gerenciador g;
    // The last argument is the number of requests that fail. The first status request takes it up,
    // and the second is answered normally.
    g.standin.programaCaminho(QStringLiteral("nfe/status"), DesfechoGerenciador::indisponivel(), 1);
    EXPECT_EQ(g.pede("GET", QStringLiteral("nfe/status")).status, 503);
    EXPECT_TRUE(g.get(QStringLiteral("nfe/status")).startsWith(QLatin1String("AMBIENTE=")));
}

// A reader of the status text as the managers write them: each step drops the text from the start
// through the marker and `saltos[i]` more characters (a missing marker counts as position 0), and the
// value runs to the next marker; "|" and ";" become blanks and the value is trimmed.
struct LeitorStatus
{
    const char *nome;
    QString fimDoModo; // "SCAN=" (NF-e) or "NORMAL=" (NFC-e)
    // Characters dropped after "SCAN=" and after "NORMAL=" in addition to the marker itself.
    int saltoScan, saltoNormal;
};

// The four values cut out of the text, already cleaned, so that readers with different skips can
// be compared directly.
struct StatusLido
{
    QString ambiente, modo, scan, sefaz;
};

QString limpaStatus(QString s)
{
    // The separators turn into blanks before the trim, so those at the ends vanish while one in
    // the middle of a value stays as a blank.
    return s.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
}

void cortaAte(QString &texto, const QString &marcador, int salto)
{
    // The search respects case, so a mode value of "Normal" is not mistaken for the marker
    // "NORMAL=".
    const qsizetype p = texto.indexOf(marcador);
    // With the marker found at 10, a marker of 5 characters and a skip of 4, the text goes on from
    // position 19. If it is not found, only `salto` characters are dropped from the start. Past
    // the end of the text the result is empty.
    texto = texto.mid((p < 0 ? 0 : p + marcador.size()) + salto);
}

QString valorAte(const QString &texto, const QString &marcador)
{
    // Leaves the text uncut; the next cortaAte does the cutting. Without the closing marker the
    // value is empty rather than the rest of the text.
    const qsizetype p = texto.indexOf(marcador);
    return p < 0 ? QString() : limpaStatus(texto.left(p));
}

StatusLido leStatus(const LeitorStatus &l, const QString &resposta)
{
    // Works on a copy with its line ends turned into blanks, so the caller's text can be read
    // again.
    QString t = QString(resposta).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed();
    StatusLido s;
    // Each step consumes the text, so the calls must follow the order of the markers in it.
    // Reading the mode before the environment would cut the environment away.
    cortaAte(t, QStringLiteral("AMBIENTE="), 0);
    s.ambiente = valorAte(t, QStringLiteral("MODOATUAL"));
    cortaAte(t, QStringLiteral("MODOATUAL="), 0);
    // The end of the mode differs by reader, which is why it is a member of LeitorStatus and not
    // fixed as the other markers are.
    s.modo = valorAte(t, l.fimDoModo);
    cortaAte(t, QStringLiteral("SCAN="), l.saltoScan);
    s.scan = valorAte(t, QStringLiteral("NORMAL="));
    cortaAte(t, QStringLiteral("NORMAL="), l.saltoNormal);
    s.sefaz = valorAte(t, QStringLiteral("[Estatística]"));
    return s;
}

// Reads one status text with several skips and demands the same values from each. This pins the
// padding of the text, on which the readers depend.
TEST(GerenciadorDocumentosStatus, EveryReaderOfTheStatusTextFindsTheSameValues)
{
    // Skips of 4, 12 and 13 must give the same value. So the characters from the fifth to the
    // thirteenth after "SCAN=" and "NORMAL=" have to be blanks or separators, and the value may
    // not begin before the fourteenth; otherwise one reader would pick up extra text or lose the
    // first letters.
    const LeitorStatus nfe[] = {
        {"service status of the NF-e window", QStringLiteral("SCAN="), 4, 4},
        {"CT-e and MDF-e windows", QStringLiteral("SCAN="), 4, 4},
        {"NF-e status of the point of sale", QStringLiteral("SCAN="), 13, 13},
        {"NF-e status of the native console", QStringLiteral("SCAN="), 12, 12},
    };
    // These two readers end the mode at "NORMAL=" and skip 4 and 3 characters, so here the fourth
    // character after a marker must clean to nothing.
    const LeitorStatus nfce[] = {
        {"NFC-e status of the point of sale", QStringLiteral("NORMAL="), 4, 4},
        {"NFC-e status of the native console", QStringLiteral("NORMAL="), 3, 3},
    };
    Gerenciador g;
    // The mode is set to something other than normal, so a reader that cut the wrong piece could
    // not pass by finding the default.
    g.standin.setModo(FamiliaDocumento::NFe, QStringLiteral("FSDA"));
    for (const LeitorStatus &l : nfe) {
        SCOPED_TRACE(l.nome);
        const StatusLido s = leStatus(l, g.get(QStringLiteral("nfe/status")));
        EXPECT_EQ(s.ambiente, QStringLiteral("Homologação"));
        EXPECT_EQ(s.modo, QStringLiteral("FSDA"));
        EXPECT_EQ(s.scan, QStringLiteral("Inativo"));
        EXPECT_EQ(s.sefaz, QStringLiteral("Em operação"));
    }
    // Environment 1 reads "Produção", while the server starts in 2, shown as "Homologação" in the
    // first loop.
    g.standin.setAmbiente(1);
    g.standin.setModo(FamiliaDocumento::NFCe, QStringLiteral("Normal"));
    // The text for the authority's situation is replaced by one with more words, to show that the
    // value runs up to its closing marker.
    g.standin.setSituacaoSefaz(QStringLiteral("Serviço em operação"));
    for (const LeitorStatus &l : nfce) {
        SCOPED_TRACE(l.nome);
        const StatusLido s = leStatus(l, g.get(QStringLiteral("nfce/status")));
        EXPECT_EQ(s.ambiente, QStringLiteral("Produção"));
        EXPECT_EQ(s.modo, QStringLiteral("Normal"));
        EXPECT_EQ(s.scan, QStringLiteral("Inativo"));
        EXPECT_EQ(s.sefaz, QStringLiteral("Serviço em operação"));
    }
    // The CT-e window reads its mode from the ten characters after "MODOATUAL=".
    g.standin.setModo(FamiliaDocumento::CTe, QStringLiteral("SVCSP"));
    const QString cte = g.get(QStringLiteral("cte/status")).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // "MODOATUAL=" has ten characters, so adding 10 to its position lands on the first letter of
    // the mode.
    EXPECT_EQ(cte.mid(cte.indexOf(QLatin1String("MODOATUAL=")) + 10, 5), QStringLiteral("SVCSP"));
    // Under this mode the SCAN value turns to "Ativo", where the readers above found "Inativo".
    EXPECT_TRUE(leStatus(nfe[1], cte).scan == QStringLiteral("Ativo"));
}

// The expiry belongs to a company. Status and sending both look at it, while the query for the
// date still answers.
TEST(GerenciadorDocumentosStatus, ExpiredCertificateIsReportedByStatusAndRefusesSending)
{
    Gerenciador g;
    const QDateTime venceu(QDate(2026, 1, 31), QTime(23, 59, 59));
    g.standin.setVencimentoCertificado(CnpjEmpresa, venceu);
    // The status answers a bare sentence here and not the usual text with AMBIENTE, so a reader
    // that looks for the markers finds none of them.
    EXPECT_EQ(g.get(QStringLiteral("nfe/status")), QStringLiteral("CERTIFICADO VENCIDO EM 31/01/2026 23:59:59"));
    // The send carries the same sentence, but inside an exception with its own class.
    EXPECT_EQ(g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe)),
              QStringLiteral("EXCEPTION|EspdManCertificadoException|CERTIFICADO VENCIDO EM 31/01/2026 23:59:59"));
    EXPECT_EQ(g.get(QStringLiteral("nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=11222333000181")), QStringLiteral("31/01/2026 23:59:59"));
    // A company without a registered certificate gives an empty answer and no exception.
    EXPECT_EQ(g.get(QStringLiteral("cte/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=99888777000166")), QString());
}

// Mode and numbering are kept per family: setting the automatic numbering for the NFC-e leaves the
// NF-e at 0, and the mode given to the CT-e does not reach the others.
TEST(GerenciadorDocumentosConfiguracao, ModeAndConfigurationAnswers)
{
    Gerenciador g;
    g.standin.setNumeroAutomatico(FamiliaDocumento::NFCe, true);
    EXPECT_EQ(g.get(QStringLiteral("nfce/modo?GetConfig=1")), QStringLiteral("NumeroAutomatico=1\r\nModoOperacao=NORMAL\r\nAMBIENTE=2"));
    EXPECT_EQ(g.get(QStringLiteral("nfe/modo?GetConfig=1")), QStringLiteral("NumeroAutomatico=0\r\nModoOperacao=NORMAL\r\nAMBIENTE=2"));
    EXPECT_EQ(g.get(QStringLiteral("cte/modo?Modo=FSDA")), QStringLiteral("1|Modo de operação alterado para FSDA"));
    // The bare `getconfig` spells the mode's key MODOOPERACAO, while `GetConfig=1` spells it
    // ModoOperacao, so a client must compare the key without case or know which form it asked
    // with.
    EXPECT_EQ(g.get(QStringLiteral("cte/modo?getconfig")), QStringLiteral("NumeroAutomatico=0\r\nMODOOPERACAO=FSDA\r\nAMBIENTE=2"));
    EXPECT_EQ(g.get(QStringLiteral("mdfe/modo?Modo=CONTINGENCIA")), QStringLiteral("1|Modo de operação alterado para CONTINGENCIA"));
    // The hyphen is dropped on the way in, and both the answer and the stored mode use the short
    // spelling.
    EXPECT_EQ(g.get(QStringLiteral("nfe/modo?Modo=SVC-AN")), QStringLiteral("1|Modo de operação alterado para SVCAN"));
    EXPECT_EQ(g.standin.modo(FamiliaDocumento::NFe), QStringLiteral("SVCAN"));
    // An unknown mode is named in the exception. The check before it reads the mode while it is
    // still SVCAN.
    EXPECT_EQ(g.get(QStringLiteral("nfe/modo?Modo=TURBO")), QStringLiteral("EXCEPTION|EspdManException|Modo de operação inválido: TURBO"));
    // The number 1 is accepted as another name for the normal mode.
    EXPECT_EQ(g.get(QStringLiteral("nfce/modo?modo=1")), QStringLiteral("1|Modo de operação alterado para Normal"));
    // The alive test of the NFC-e manager: an answer without "EXCEPTION".
    EXPECT_FALSE(g.get(QStringLiteral("nfce/modo")).contains(QLatin1String("EXCEPTION")));
    EXPECT_EQ(g.get(QStringLiteral("nfe/modo?ImprimirUnidadeTributada=1")), QStringLiteral("1|Configuração alterada"));
}

// Clients differ in how they spell parameters and wrap bodies, so the requests here mix the cases
// on purpose and send the same e-mail in both body shapes.
TEST(GerenciadorDocumentosPedidos, ParameterNamesWithoutCaseAndBothBodyShapes)
{
    Gerenciador g;
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
    // "limite"/"Limite", "Filtro", "ChaveNota"/"chavenota", "url"/"Url" as the clients write them.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?Limite=1&campos=nnf&filtro=chave=%1").arg(ChaveNFe)), QStringLiteral("123"));
    // The file name in the address ends with the document's key, which lets a client recognise the
    // file from its address.
    EXPECT_TRUE(g.get(QStringLiteral("nfe/imprime?chavenota=%1&URL=1").arg(ChaveNFe)).endsWith(ChaveNFe + QStringLiteral(".pdf")));
    // Printing on the server's printer records the job.
    EXPECT_EQ(g.get(QStringLiteral("nfe/imprime?ChaveNota=%1&Impressora=HP%20Expedicao&ModoImpressao=Impressora&quantidade=1&Url=0").arg(ChaveNFe)),
              QStringLiteral("Documento %1 enviado para a impressora HP Expedicao").arg(ChaveNFe));
    // With Url=0 and a printer named, the request leaves a print job in the record instead of
    // giving an address.
    ASSERT_EQ(g.standin.impressoes().size(), 1);
    EXPECT_EQ(g.standin.impressoes().first().quantidade, QStringLiteral("1"));
    // The same e-mail as a plain form and as one encoded text.
    const QString texto = QStringLiteral("Segue em anexo o XML e o PDF & outros");
    // In the plain form only the value is encoded. The "&" inside the text has to be, or it would
    // end the field and the text would be cut after "PDF".
    g.post(QStringLiteral("nfe/email"), "EmailDestinatario=a@b.com.br&ChaveNota=" + ChaveNFe.toUtf8() + "&Texto=" + QUrl::toPercentEncoding(texto));
    // Here names, "=" and values are encoded together, with the names in lower case. The server
    // must decode the body before it looks for the fields.
    g.post(QStringLiteral("nfe/email"), corpoInteiro({QStringLiteral("emaildestinatario=a@b.com.br"), QStringLiteral("chavenota=") + ChaveNFe,
                                                      QStringLiteral("texto=") + texto}));
    ASSERT_EQ(g.standin.emails().size(), 2);
    EXPECT_EQ(g.standin.emails()[0].texto, texto);
    EXPECT_EQ(g.standin.emails()[1].texto, texto);
    // The consultation reflects the e-mails sent: the flag is 1 and the address is theirs, where a
    // document fresh from the send shows 0.
    EXPECT_TRUE(g.get(QStringLiteral("nfe/consulta?limite=1&Campos=envemail,email&Filtro=chave=%1").arg(ChaveNFe)) == QStringLiteral("1|a@b.com.br"));
    // An e-mail without a valid destination is refused.
    EXPECT_EQ(g.post(QStringLiteral("nfe/email"), corpoInteiro({QStringLiteral("EmailDestinatario="), QStringLiteral("ChaveNota=") + ChaveNFe})),
              QStringLiteral("EXCEPTION|EspdManException|Destinatário do e-mail inválido: "));
    // Wrong method and unknown path.
    EXPECT_EQ(g.pede("GET", QStringLiteral("nfe/envia")).status, 405);
    // A known path with the wrong method gives 405 and an unknown path 404, so these errors show
    // in the HTTP status and not as an exception text.
    EXPECT_EQ(g.pede("GET", QStringLiteral("nfe/nada")).status, 404);
    // The point-of-sale print manager.
    EXPECT_EQ(g.post(QStringLiteral("printmanager"), "chave=" + ChaveNFe.toUtf8() + "&Visao=TspdNFe&sincronizadopm=0&cnpj=11222333000181&grupo=G1"),
              QStringLiteral("Documento %1 enviado ao PrintManager").arg(ChaveNFe));
}

// "Documento=dfe" in the place of a batch asks for synchronisation. The answer is a code and a
// text, and no document is stored.
TEST(GerenciadorDocumentosPedidos, SynchronisationOfTheReceivedDocumentsAnswersItsCode)
{
    Gerenciador g;
    EXPECT_EQ(g.envia(QStringLiteral("nfe"), QStringLiteral("Documento=dfe")), QStringLiteral("137|Sincronismo OK|"));
    // The scripted answer replaces the default from the next request on.
    g.standin.setRespostaSincronizacao("138|Existem mais documentos|");
    EXPECT_EQ(g.envia(QStringLiteral("nfe"), QStringLiteral("Documento=dfe")), QStringLiteral("138|Existem mais documentos|"));
    EXPECT_TRUE(g.standin.documentos().isEmpty());
    // Only the NF-e server synchronises: elsewhere it is a batch without "Formato".
    EXPECT_TRUE(g.envia(QStringLiteral("cte"), QStringLiteral("Documento=dfe")).startsWith(QLatin1String("EXCEPTION|EspdManTx2Exception|")));
}

// Starts from one authorised document, number 123, and tries ranges around it. The calls build on
// each other: 124 must be voided before the overlapping range and before the send that is
// rejected.
TEST(GerenciadorDocumentosInutilizacao, RangesThatMeetUsedOrVoidedNumbersAreRefusedAndVoidedNumbersCannotBeSent)
{
    Gerenciador g;
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
    // Company, year and series stay fixed, so only the range and, in one call, the reason vary.
    const auto inutiliza = [&g](const char *faixa, const char *justificativa = "Quebra de sequencia na numeracao") {
        return g.post(QStringLiteral("nfe/inutiliza"), QByteArray("Grupo=G1&CNPJ=11222333000181&Ano=26&Serie=1&") + faixa + "&Justificativa=" + justificativa);
    };
    // 123 lies between 120 and 130, so one used number is enough to refuse the whole range. The
    // protocol field is empty in a refusal, hence the leading "|".
    EXPECT_EQ(inutiliza("NFIni=120&NFFin=130"), QStringLiteral("|241|Rejeicao: Um numero da faixa ja foi utilizado"));
    // A range of a single number is written with the same start and end.
    EXPECT_TRUE(inutiliza("NFIni=124&NFFin=124").contains(QLatin1String("|102|")));
    // 125 and 126 are free, but 124 was voided just before; the code is 256 and not the 241 of a
    // used number.
    EXPECT_EQ(inutiliza("NFIni=124&NFFin=126"), QStringLiteral("|256|Rejeicao: Um numero da faixa ja esta inutilizado na Base de dados da SEFAZ"));
    // "curta" has 5 characters, below the 15 demanded. The range itself would be free.
    EXPECT_EQ(inutiliza("NFIni=130&NFFin=131", "curta"), QStringLiteral("|255|Rejeicao: Justificativa com menos de 15 caracteres"));
    // A range that ends before it starts is an exception of the manager and not a rejection with a
    // code.
    EXPECT_TRUE(inutiliza("NFIni=140&NFFin=139").startsWith(QLatin1String("EXCEPTION|EspdManException|")));
    // Of the five attempts one was accepted, so the refused ones leave no record.
    ASSERT_EQ(g.standin.inutilizacoes().size(), 1);
    EXPECT_EQ(g.standin.inutilizacoes().first().inicio, 124);
    // The voided number cannot be sent any more.
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe124));
    // The send is stored as rejected with 206 and does not bring the voided number back into use.
    EXPECT_EQ(g.get(QStringLiteral("nfe/consulta?limite=1&Campos=situacao,cstat&Filtro=chave=%1").arg(ChaveNFe124)), QStringLiteral("REJEITADA|206"));
}

// Tries the cancellation three times on one document: with a reason too short, with a good one,
// and again. The refused attempts must neither change the document nor leave an event.
TEST(GerenciadorDocumentosCancelamento, OnlyAnAuthorisedDocumentWithAJustificationIsCancelled)
{
    Gerenciador g;
    g.envia(QStringLiteral("nfe"), tx2NFe(ChaveNFe));
    // "erro" has 4 characters, and 15 are needed. The later reason, "Erro no valor da nota", has
    // 21.
    const QByteArray curta = "ChaveNota=" + ChaveNFe.toUtf8() + "&Justificativa=erro&CNPJ=11222333000181&Grupo=G1";
    EXPECT_EQ(g.post(QStringLiteral("nfe/cancela"), curta), QStringLiteral("|255|Rejeicao: Justificativa com menos de 15 caracteres"));
    const QByteArray boa = "ChaveNota=" + ChaveNFe.toUtf8() + "&Justificativa=Erro no valor da nota&CNPJ=11222333000181&Grupo=G1";
    EXPECT_TRUE(g.post(QStringLiteral("nfe/cancela"), boa).contains(QLatin1String("|135|")));
    // The same request as the accepted one, now refused with 218 because the document is no longer
    // authorised but cancelled.
    EXPECT_EQ(g.post(QStringLiteral("nfe/cancela"), boa), QStringLiteral("|218|Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ"));
    // The cancellation has its own XML column, with the event as root and not the nfeProc of the
    // authorised document.
    const QString xml = g.get(QStringLiteral("nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=%1").arg(ChaveNFe));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<![CDATA[<procEventoNFe")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</procEventoNFe>]]>")));
    const auto d = g.standin.documento(ChaveNFe);
    ASSERT_TRUE(d);
    // One event from three attempts, and its text ends with the accepted reason.
    ASSERT_EQ(d->eventos.size(), 1);
    EXPECT_TRUE(d->eventos.first().endsWith(QLatin1String("|Erro no valor da nota")));
}

// Checks the builder against known keys and then the validator against good and damaged ones,
// without a running server.
TEST(GerenciadorDocumentosChave, KeysHaveTheRealStructureAndCheckDigit)
{
    // The punctuation of the CNPJ is dropped, the series is padded to 001 and the number to
    // 000000123. The weighted sum is 495, which 11 divides exactly; the rule turns a remainder of
    // 0 or 1 into digit 0.
    EXPECT_EQ(GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("11.222.333/0001-81"),
                                                       QStringLiteral("55"), 1, 123, 1, 12345678),
              ChaveNFe);
    // The 4 is the emission type, so the key has the digit 4 in front of its code.
    EXPECT_EQ(GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), CnpjEmpresa, QStringLiteral("55"), 1, 125, 4, 12345680),
              ChaveNFe125Epec);
    // Letters count as their character code minus 48: X is 88 - 48 = 40 and K is 75 - 48 = 27. The
    // sum comes to 1486, the remainder by 11 is 1, and the digit is therefore 0. The number 1234
    // fills both the nine-digit number and the eight-digit code.
    EXPECT_EQ(GerenciadorDocumentosStandin::montaChave(QStringLiteral("41"), QStringLiteral("2603"), QStringLiteral("9X.K2M.PQR/0001-02"), QStringLiteral("55"), 1,
                                                       1234, 1, 1234),
              QStringLiteral("4126039XK2MPQR000102550010000012341000012340"));
    // Besides a wrong digit, the rows try a key of 43 characters, one that ends in a letter, and
    // the lettered key in lower case, which is refused because the letters must be capitals.
    const struct
    {
        QString chave;
        bool valida;
    } casos[] = {
        {ChaveCTe, true}, {ChaveMDFe, true}, {ChaveNFe.left(43) + QLatin1Char('1'), false}, {ChaveNFe.left(43), false}, {ChaveNFe.left(43) + QLatin1Char('x'), false},
        // A CNPJ with letters in its first 12 (each worth its code minus 48): the national rule.
        {QStringLiteral("4126039XK2MPQR000102550010000012341000012340"), true}, {QStringLiteral("4126039XK2MPQR000102550010000012341000012341"), false},
        {QStringLiteral("4126039xk2mpqr000102550010000012341000012340"), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(GerenciadorDocumentosStandin::chaveValida(c.chave), c.valida) << c.chave.toStdString();
}

TEST(GerenciadorDocumentosIntake, BasicAuthenticationRequestsKeepTheirAnswers)
{
    GerenciadorDocumentosStandin s;
    // The base address has a port only once the server listens, so this comes before the requests
    // and stops the test if it fails.
    ASSERT_TRUE(s.listen());
    s.setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
    // Registers a document by its key alone, without a send; it has a PDF but no XML, as the last
    // request shows.
    s.adicionaDocumento(ChaveNFe);
    const auto pede = [&s](const QString &caminho, const QByteArray &autorizacao) {
        KitCall c;
        c.url = QUrl(s.urlBase() + caminho);
        c.headers.append(std::pair<QByteArray, QByteArray>("Authorization", autorizacao));
        return kitSend(c);
    };
    const QByteArray certa = "Basic " + QByteArray("importa:s3nha").toBase64();
    EXPECT_EQ(pede(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=%1&Url=1").arg(ChaveNFe), "Basic " + QByteArray("importa:x").toBase64()).status, 401);
    // The login is right and the document unknown: 404, where a cookie request would receive the
    // named exception with status 200.
    EXPECT_EQ(pede(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=%1&Url=1").arg(ChaveNFe124), certa).status, 404);
    const KitReply endereco = pede(QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=%1&Url=1").arg(ChaveNFe), certa);
    EXPECT_EQ(endereco.status, 200);
    KitCall download;
    // The body is the address itself, and the download sends no Authorization header.
    download.url = QUrl(QString::fromUtf8(endereco.body));
    EXPECT_EQ(kitSend(download).body, s.pdf(ChaveNFe));
    const KitReply xml = pede(QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=%1&encode=true&grupo=G&cnpj=C").arg(ChaveNFe), certa);
    // The key is known, yet the XML request answers "not found", because a document registered
    // this way has no XML to hand out.
    EXPECT_EQ(QString::fromUtf8(xml.body), QStringLiteral("EXCEPTION|EspdManNFeHandleNotFoundException|NF-e não foi encontrado(a): ") + ChaveNFe);
}

} // namespace

namespace {

// The domestic sale of the fiscal kit's suites (two items, key 35261212345678000195550010000012341000012340) as a
// batch of the manager, with `troca` applied to its lines.
const QString kChaveVenda = QStringLiteral("35261212345678000195550010000012341000012340");
// The sale's issuer logged in, and a minute after its issue (2026-12-14 09:30:15 -03:00).
const QByteArray daVenda = "ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=erp&senha=s3gr3d0;";
// The clock given to the manager in the tests of this sale. Without it the real date would be
// compared with a fixed issue, and the date rules would decide the result.
const QDateTime emissaoDaVenda = QDateTime::fromString(QStringLiteral("2026-12-14T09:31:15-03:00"), Qt::ISODate);

QString vendaInterna(const std::function<void(QStringList &)> &troca = {})
{
    QFile f(QStringLiteral(KORVA_FISCAL_FIXTURES "/tx2/venda_interna.tx2"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty parts are kept here, unlike in linhasDoArquivo, so a line feed at the end of the file
    // becomes the CRLF that closes the batch.
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (troca)
        troca(linhas);
    // The 41 is the first field of the answers expected for this sale.
    return QStringLiteral("NumLote=41\r\nFormato=tx2\r\n") + linhas.join(QStringLiteral("\r\n"));
}

} // namespace

// The NF-e of a batch as the real server takes it: converted by the fiscal kit, checked against the national
// schema and against its key. A key that does not match its document is kept rejected with the authority's code and
// reason, in the batch's answer line; what the converter refuses (a field, a missing group, the schema's element)
// refuses the batch as an exception naming it.
TEST(GerenciadorDocumentosConteudo, EachNFeIsConvertedAndCheckedAgainstTheSchemaAndItsKey)
{
    // Also serves as a marker: the loop compares a row's answer with this text to know whether the
    // document should end up authorised.
    const QString aceita = QStringLiteral("41|%1|AUTORIZADA|100|Autorizado o uso da NF-e").arg(kChaveVenda);
    // %1 is the key written in the document and %2 the field that disagrees with it. The key is
    // answered as sent, even when it is the wrong part.
    const QString chaveErrada = QStringLiteral("41|%1|REJEITADA|502|Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao "
                                               "dos campos correspondentes (%2)");
    // One change per row. The row with another issuer also differs from the company logged in and
    // still answers 502, so the comparison with the key comes before the comparison with the
    // login.
    const struct
    {
        const char *nome;
        std::function<void(QStringList &)> troca;
        QString resposta; // the whole answer, or its start for the schema's refusal
        // False means that the whole answer is compared; the converter's refusals set it because
        // the rest of their text comes from the schema check.
        bool inicio = false;
    } casos[] = {
        {"the document as it stands", {}, aceita},
        {"the key written after another prefix", campo("ID_A03", QStringLiteral("NFE") + kChaveVenda), aceita},
        {"no key: the manager makes it from the fields", [](QStringList &l) { l.removeIf([](const QString &x) { return x.startsWith(QLatin1String("ID_A03=")); }); },
         aceita},
        {"another issuer than the key's", campo("CNPJ_C02", QStringLiteral("11222333000181")), chaveErrada.arg(kChaveVenda, QStringLiteral("CNPJ do emitente"))},
        {"another number", campo("NNF_B08", QStringLiteral("1235")), chaveErrada.arg(kChaveVenda, QStringLiteral("nNF"))},
        {"another series", campo("SERIE_B07", QStringLiteral("2")), chaveErrada.arg(kChaveVenda, QStringLiteral("serie"))},
        {"another model", campo("MOD_B06", QStringLiteral("65")), chaveErrada.arg(kChaveVenda, QStringLiteral("mod"))},
        {"another check digit", campo("CDV_B23", QStringLiteral("7")), chaveErrada.arg(kChaveVenda, QStringLiteral("cDV"))},
        {"no item",
         [](QStringList &l) {
             // From the first opening to the last closing, so both items and whatever stands
             // between them go in one cut; the +1 includes the closing line.
             const qsizetype inicio = l.indexOf(QStringLiteral("INCLUIRITEM"));
             const qsizetype fim = l.lastIndexOf(QStringLiteral("SALVARITEM"));
             l.remove(inicio, fim - inicio + 1);
         },
         QStringLiteral("EXCEPTION|EspdManTx2Exception|"), true},
        {"a recipient without CNPJ, CPF or foreign id", [](QStringList &l) { l.removeIf([](const QString &x) { return x.startsWith(QLatin1String("CNPJ_E02=")); }); },
         QStringLiteral("EXCEPTION|EspdManTx2Exception|"), true},
        {"a field the layout does not have", [](QStringList &l) { l.insert(3, QStringLiteral("XCAMPO_B99=1")); },
         QStringLiteral("EXCEPTION|EspdManTx2Exception|"), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        // Logged in as the sale's issuer, at the sale's issue (the content checks read the manager's clock).
        g.biscoito = daVenda;
        // Set before the send, as the rules about the issue date compare with this instant.
        g.standin.setInstante(emissaoDaVenda);
        const QString resposta = g.envia(QStringLiteral("nfe"), vendaInterna(c.troca));
        if (c.inicio)
            EXPECT_TRUE(resposta.startsWith(c.resposta)) << resposta.toStdString();
        else
            EXPECT_EQ(resposta.toStdString(), c.resposta.toStdString());
        const bool autorizada = c.resposta == aceita;
        // Covers two different refusals with one condition: a rejected document is stored with
        // another situation, and a batch refused by the converter stores none at all.
        const auto d = g.standin.documento(kChaveVenda);
        EXPECT_EQ(d.has_value() && d->situacao == QLatin1String("AUTORIZADA"), autorizada);
    }
    // The refusals name what is missing or unknown: the items, the schema's element, the field.
    Gerenciador g;
    g.biscoito = daVenda;
    // The indexes 8, 9 and 10 are the last three rows of the table, counted from 0. A row inserted
    // before them shifts the numbers and these lines would send another document.
    EXPECT_TRUE(g.envia(QStringLiteral("nfe"), vendaInterna(casos[8].troca)).contains(QLatin1String("INCLUIRITEM")));
    EXPECT_TRUE(g.envia(QStringLiteral("nfe"), vendaInterna(casos[9].troca)).contains(QLatin1String("dest")));
    EXPECT_TRUE(g.envia(QStringLiteral("nfe"), vendaInterna(casos[10].troca)).contains(QLatin1String("XCAMPO_B99")));
}

namespace {

// The sale with its issue at `emissao` (the key's year and month follow it) and `troca` applied after.
QString vendaEmitidaEm(const QDateTime &emissao, const std::function<void(QStringList &)> &troca = {})
{
    // Series 1, number 1234 and code 1234 are those of the fixture's sale, so of the key only the
    // year and month, and with them the check digit, can differ from the original text.
    const QString chave = standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), emissao.toString(QStringLiteral("yyMM")),
                                                                            QStringLiteral("12345678000195"), QStringLiteral("55"), 1, 1234, 1, 1234);
    // Captures by reference, which holds because vendaInterna calls the function before it
    // returns.
    return vendaInterna([&](QStringList &l) {
        campo("DHEMI_B09", emissao.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate))(l);
        // The fixture's departure is a fixed date that would not follow the new issue, so it is
        // emptied.
        campo("DHSAIENT_B10", QString())(l);
        campo("ID_A03", QStringLiteral("NFe") + chave)(l);
        // The digit is stored apart from the Id, and both have to come from the same key; left as
        // it was, the document would be rejected with 502 for cDV whenever the month changed the
        // digit.
        campo("CDV_B23", chave.right(1))(l);
        // The row's own change runs last and so wins over the values just written.
        if (troca)
            troca(l);
    });
}

// With the default code this is the key vendaEmitidaEm writes. Another code gives a second key for
// the same number, which the duplicate check needs.
QString chaveEmitidaEm(const QDateTime &emissao, qint64 codigo = 1234)
{
    return standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), emissao.toString(QStringLiteral("yyMM")),
                                                              QStringLiteral("12345678000195"), QStringLiteral("55"), 1, 1234, 1, codigo);
}

int executa(const QString &programa, const QStringList &argumentos, QString *erros)
{
    QProcess p;
    p.start(programa, argumentos);
    // A program that cannot be started and one that runs for more than 60 seconds both give -1.
    // `erros` is then left as it was, so an empty message beside a -1 points to a tool that did
    // not run.
    if (!p.waitForFinished(60000))
        return -1;
    *erros = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

} // namespace

// The authority's rules the manager applies before it signs, one row per class, each answered in the send's line with the
// authority's code from its published list and the document kept REJEITADA; the control row is authorised. The clock is
// the stand-in's own, set to the issue plus a minute unless the row is about the date.
TEST(GerenciadorDocumentosConteudo, TheAuthoritysRulesOfContentRefuseEachClassWithItsCode)
{
    // Taken from the real clock and set an hour back, so the dates move with the day the test
    // runs; the key's year and month follow through chaveEmitidaEm.
    const QDateTime emissao = QDateTime::currentDateTime().addSecs(-3600);
    const QDateTime relogio = emissao.addSecs(60);
    const QByteArray daEmpresa = "ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=erp&senha=s3gr3d0;";
    // The rows change one thing each, so the code in the answer can only come from that change.
    // For the recipient's numbers, 987654320001 calls for digits 98 and the row writes 99, and
    // 529982247 calls for 25 and the row writes 26. The date rows come in pairs around a limit: 4
    // minutes ahead passes and 6 do not, 29 days back passes and 31 do not.
    const struct
    {
        const char *nome;
        // Used for the text and for the expected key alike, so that a row in another month still
        // agrees with its own key.
        QDateTime emitidaEm;
        std::function<void(QStringList &)> troca;
        QByteArray biscoito;
        const char *cstat; // "100": authorised
    } casos[] = {
        {"control: the company's own sale as it stands", emissao, {}, daEmpresa, "100"},
        {"issuer other than the company logged in", emissao, {}, "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=erp&senha=s3gr3d0;", "213"},
        {"number other than the key's", emissao, campo("NNF_B08", QStringLiteral("1235")), daEmpresa, "502"},
        {"recipient CNPJ with a wrong check digit", emissao, campo("CNPJ_E02", QStringLiteral("98765432000199")), daEmpresa, "208"},
        {"recipient CPF with a wrong check digit", emissao,
         [](QStringList &l) {
             // The field is renamed along with its value, so the recipient has a CPF in the place
             // of the CNPJ and not both.
             for (QString &x : l)
                 if (x.startsWith(QLatin1String("CNPJ_E02=")))
                     x = QStringLiteral("CPF_E03=52998224726");
         },
         daEmpresa, "237"},
        {"total of the products other than the items' sum", emissao, campo("VPROD_W07", QStringLiteral("2850.01")), daEmpresa, "564"},
        {"ICMS total other than the items' sum", emissao, campo("VICMS_W04", QStringLiteral("459.01")), daEmpresa, "532"},
        {"invoice total other than its parts", emissao, campo("VNF_W16", QStringLiteral("2850.01")), daEmpresa, "610"},
        {"issued 4 minutes ahead of the clock", relogio.addSecs(4 * 60), {}, daEmpresa, "100"},
        {"issued 6 minutes ahead of the clock", relogio.addSecs(6 * 60), {}, daEmpresa, "703"},
        {"issued 29 days before the clock", relogio.addDays(-29), {}, daEmpresa, "100"},
        {"issued 31 days before the clock", relogio.addDays(-31), {}, daEmpresa, "228"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        // All the rows share this instant; the date rows shift the issue around it and leave the
        // clock alone.
        g.standin.setInstante(relogio);
        g.biscoito = c.biscoito;
        const QString chave = chaveEmitidaEm(c.emitidaEm);
        const QString resposta = g.envia(QStringLiteral("nfe"), vendaEmitidaEm(c.emitidaEm, c.troca));
        const QStringList campos = resposta.split(QLatin1Char('|'));
        // A refusal as an exception has fewer fields, and this stops the test before fields 3 and
        // 4 are read.
        ASSERT_GE(campos.size(), 5) << resposta.toStdString();
        // The key comes back in rejections as well, so a client can tell which document of the
        // batch was refused.
        EXPECT_EQ(campos[1], chave);
        EXPECT_EQ(campos[3], QLatin1String(c.cstat)) << resposta.toStdString();
        EXPECT_EQ(campos[2], QLatin1String(c.cstat) == QLatin1String("100") ? QLatin1String("AUTORIZADA") : QLatin1String("REJEITADA"));
        EXPECT_TRUE(campos[4].startsWith(QLatin1String(c.cstat) == QLatin1String("100") ? "Autorizado" : "Rejeicao: ")) << resposta.toStdString();
    }

    // Duplicates: the same key again (204), then the same number under another code and key (539).
    Gerenciador g;
    g.standin.setInstante(relogio);
    g.biscoito = daEmpresa;
    // The stored, authorised document is what the two later sends collide with, so the test stops
    // if this one fails.
    ASSERT_TRUE(g.envia(QStringLiteral("nfe"), vendaEmitidaEm(emissao)).contains(QLatin1String("|AUTORIZADA|100|")));
    EXPECT_TRUE(g.envia(QStringLiteral("nfe"), vendaEmitidaEm(emissao)).contains(QLatin1String("|REJEITADA|204|")));
    // Same issuer, series and number, another code: 4321 in place of 1234 changes the key and its
    // digit.
    const QString outra = chaveEmitidaEm(emissao, 4321);
    // Id, code and digit must change together. If one of them stayed behind, the document would
    // disagree with its key and get 502 before the duplicate was noticed. The code is written with
    // its eight digits, as in the key.
    const QString segunda = g.envia(QStringLiteral("nfe"), vendaEmitidaEm(emissao, [&](QStringList &l) {
        campo("ID_A03", QStringLiteral("NFe") + outra)(l);
        campo("CNF_B03", QStringLiteral("00004321"))(l);
        campo("CDV_B23", outra.right(1))(l);
    }));
    // The line carries the new key in front, and the brackets name the earlier key that already
    // holds the number.
    EXPECT_TRUE(segunda.startsWith(QStringLiteral("41|%1|REJEITADA|539|Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe: %2]")
                                       .arg(outra, chaveEmitidaEm(emissao))))
        << segunda.toStdString();
}

// What the manager authorises it hands back as the processed document: the NF-e built from the TX2, signed with the
// company's certificate (verified by xmlsec1 against the manager's authority), with its protocol, valid against the
// national schema of the processed NF-e; the items, names and totals of the TX2 are in it.
TEST(GerenciadorDocumentosConteudo, AnAuthorisedNFeIsHandedBackAsTheSignedProcessedDocument)
{
    Gerenciador g;
    g.biscoito = "ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=erp&senha=s3gr3d0;";
    const QDateTime emissao = QDateTime::currentDateTime().addSecs(-600);
    g.standin.setInstante(emissao.addSecs(600));
    ASSERT_TRUE(g.envia(QStringLiteral("nfe"), vendaEmitidaEm(emissao)).contains(QLatin1String("|AUTORIZADA|100|")));
    const QString chave = chaveEmitidaEm(emissao);
    // This path answers the bare document, not the CDATA form of the consultation, so the bytes
    // can go straight into a file for the external tools.
    const QByteArray xml = g.get(QStringLiteral("nfe/xml?ChaveNota=") + chave).toUtf8();
    ASSERT_TRUE(xml.startsWith("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe")) << xml.left(200).toStdString();
    // The name proves the escaping: the "&" of the company must arrive as "&amp;", or the document
    // would not be well-formed XML.
    for (const char *parte : {"<xNome>FRIGORIFICO BOA CARNE &amp; CIA LTDA</xNome>", "<det nItem=\"1\">", "<det nItem=\"2\">", "<vNF>2850.00</vNF>",
                              "<SignatureValue>", "<X509Certificate>", "<protNFe versao=\"4.00\"><infProt>", "<cStat>100</cStat>"})
        EXPECT_TRUE(xml.contains(parte)) << parte;
    EXPECT_TRUE(xml.contains(QByteArray("<chNFe>" + chave.toLatin1() + "</chNFe>")));

    // The directory and the files in it are removed when `dir` goes out of scope, also when an
    // assertion ends the test early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("proc.xml"));
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    QFile f(arquivo), a(ca);
    // The count of bytes written is compared with the size, so a short write is reported here and
    // not as a confusing schema error later.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && a.write(standins::GerenciadorDocumentosStandin::autoridadeDosCertificados()) > 0);
    // Closing flushes the buffered bytes; without it the tools could read an incomplete file, as
    // `f` and `a` stay in scope to the end of the test.
    f.close();
    a.close();
    QString erros;
    // xmllint returns 0 only if the document is well-formed and valid against the schema; its
    // messages are added to the failure. The program has to be installed where the test runs.
    EXPECT_EQ(executa(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), QStringLiteral(KORVA_XSD_DIR "/nfe_v4.00/procNFe_v4.00.xsd"), arquivo},
                      &erros),
              0)
        << erros.toStdString();
    // The signature refers to the signed element by its Id. Nothing in the file declares that
    // attribute as an identifier, so xmlsec1 has to be told which element carries it, or it cannot
    // resolve the reference. The authority's certificate is given as trusted, so the chain is
    // checked as well as the digest.
    EXPECT_EQ(executa(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca, QStringLiteral("--id-attr:Id"),
                                                  QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), arquivo},
                      &erros),
              0)
        << erros.toStdString();
}

// The batch comes as the form field "arquivo", URL-encoded; a body without it, or with the text as it is, is refused
// as the server's exception, and nothing is kept.
TEST(GerenciadorDocumentosConteudo, ABodyWithoutTheArquivoFieldOrItsEncodingIsRefused)
{
    // The sale itself is good in each of the rows; what changes is the wrapping of the body.
    const QString tx2 = vendaInterna();
    // In the first row the "=" signs are encoded too, so the body has no field name at all. The
    // second has a field, but not the expected one, and gets the same message; the text sent raw
    // and the empty field have their own.
    const struct
    {
        const char *nome;
        QByteArray corpo;
        const char *resposta;
    } casos[] = {
        {"the text encoded without the field", QUrl::toPercentEncoding(tx2), "EXCEPTION|EspdManTx2Exception|O envio não tem o campo \"arquivo\" com o texto do lote."},
        {"another field", "lote=" + QUrl::toPercentEncoding(tx2), "EXCEPTION|EspdManTx2Exception|O envio não tem o campo \"arquivo\" com o texto do lote."},
        {"the field not encoded", "arquivo=" + tx2.toUtf8(), "EXCEPTION|EspdManTx2Exception|O campo \"arquivo\" do envio não está codificado (URL)."},
        {"the field empty", "arquivo=", "EXCEPTION|EspdManTx2Exception|O campo \"arquivo\" do envio está vazio."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        EXPECT_EQ(g.post(QStringLiteral("nfe/envia"), c.corpo), QString::fromUtf8(c.resposta));
        EXPECT_TRUE(g.standin.documentos().isEmpty());
    }
}


namespace {

// Removes the block that opens with `abertura` and closes with `fechamento` (the first one).
std::function<void(QStringList &)> semBloco(const char *abertura, const char *fechamento)
{
    // Both names are compared as whole lines and with their case, so they must be written as the
    // fixture writes them.
    return [abertura, fechamento](QStringList &l) {
        const qsizetype inicio = l.indexOf(QLatin1String(abertura));
        // Starts looking at the opening line, so a closing command from an earlier block is not
        // taken for this one's.
        const qsizetype fim = l.indexOf(QLatin1String(fechamento), inicio);
        // Reports a block name that the fixture does not have. It leaves this function and not the
        // test, and the text then goes on unchanged.
        ASSERT_GE(inicio, 0);
        // The +1 takes the closing command out with the block; left behind, it would close a block
        // that was not opened.
        l.remove(inicio, fim - inicio + 1);
    };
}

// Reads 35, 2612, 12345678000195, model 57, series 001, number 000000101, type 1, code 00000101
// and digit 8. The 3.00 and the 4.00 fixtures of the module share this key.
const QString kChaveCTe400 = QStringLiteral("35261212345678000195570010000001011000001018");
// The same issuer and month with model 58, number 501, code 501 and digit 9.
const QString kChaveMDFe501 = QStringLiteral("35261212345678000195580010000005011000005019");

} // namespace

// The manager reads its own lines out of a CT-e or MDF-e batch and hands each document to the converter from its
// opening command to the next: the header, the CT-e envelope with its number and version, and the e-mail and mode
// instructions never reach it.
TEST(GerenciadorDocumentosConteudo, TheManagersOwnLinesAreTakenOutOfEachTransportDocument)
{
    // Calls the splitting function directly, with no server. The expected texts show its form:
    // "Formato=tx2" put in front of each document, CRLF between the lines whatever the input used,
    // and no line end after the last.
    const struct
    {
        const char *nome;
        QString lote;
        // Compared without case, as the second manifest of the MDF-e row opens in capitals; the
        // line itself keeps the spelling it came with.
        const char *abertura;
        QStringList documentos;
    } casos[] = {
        {"a CT-e 3.00 batch: envelope, format, two CT-e with their blocks and e-mail lines",
         QStringLiteral("incluirenviCTe\r\nidLote=19\r\nversao=3.00\r\nsalvarenviCTe\r\nFormato=tx2\r\nincluirCTe\r\nnCT_12=1\r\nsalvarCTe\r\n"
                        "incluirinfQ\r\nqCarga_276=1.0000\r\nsalvarinfQ\r\nemaildestinatario=a@b.com\r\nincluirCTe\r\nnCT_12=2\r\nsalvarCTe\r\n"
                        "EmailDestinatario=\r\n"),
         "incluirCTe",
         {QStringLiteral("Formato=tx2\r\nincluirCTe\r\nnCT_12=1\r\nsalvarCTe\r\nincluirinfQ\r\nqCarga_276=1.0000\r\nsalvarinfQ"),
          QStringLiteral("Formato=tx2\r\nincluirCTe\r\nnCT_12=2\r\nsalvarCTe")}},
        {"a CT-e 4.00 request: the format line and one CT-e, LF only, an instruction to ignore the mode",
         QStringLiteral("Formato=tx2\nincluirCTe\nnCT_12=3\nsalvarCTe\nignorarmodo=true\n"), "incluirCTe",
         {QStringLiteral("Formato=tx2\r\nincluirCTe\r\nnCT_12=3\r\nsalvarCTe")}},
        {"an MDF-e batch: the header inside each manifest stays, the batch's format line goes",
         QStringLiteral("Formato=tx2\r\nincluirenviMDFe\r\nidLote=77\r\nversao=3.00\r\nsalvarenviMDFe\r\nincluircondutor\r\nxNome_rodo_13=A\r\n"
                        "salvarcondutor\r\nINCLUIRENVIMDFE\r\nidLote=77\r\nSALVARENVIMDFE\r\n"),
         "incluirenviMDFe",
         {QStringLiteral("Formato=tx2\r\nincluirenviMDFe\r\nidLote=77\r\nversao=3.00\r\nsalvarenviMDFe\r\nincluircondutor\r\nxNome_rodo_13=A\r\n"
                         "salvarcondutor"),
          QStringLiteral("Formato=tx2\r\nINCLUIRENVIMDFE\r\nidLote=77\r\nSALVARENVIMDFE")}},
        {"no document", QStringLiteral("Formato=tx2\r\nemaildestinatario=a@b.com\r\n"), "incluirCTe", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The whole list is compared, so a document too many or too few fails as well as a line
        // out of place.
        EXPECT_EQ(standins::gerenciador::documentosDeTransporte(c.lote, QLatin1String(c.abertura)), c.documentos);
    }
}

// The CT-e and MDF-e the module writes, as the real server takes them: each converted by the fiscal kit once the
// manager's own lines are out, checked against the national schemas and against its key. A key that does not match
// its document is kept rejected (502, naming the field) in the batch's answer line; what the converter or the schema
// refuses (a missing group or field, a value of the wrong shape) refuses the batch as the manager's exception naming
// it, and nothing is kept.
TEST(GerenciadorDocumentosConteudo, EachCTeAndMDFeIsConvertedAndCheckedAgainstTheSchemaAndItsKey)
{
    // Starts at the "|" because the first field is the batch number and depends on the text: empty
    // for the CT-e 4.00, which has no envelope, 19 for the 3.00 and 77 for the manifest.
    const QString chaveErrada = QStringLiteral("|%1|REJEITADA|502|Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao "
                                               "dos campos correspondentes (%2)");
    const QString excecao = QStringLiteral("EXCEPTION|EspdManTx2Exception|");
    // The change is applied to the document's lines and not to the format line put in front of
    // them.
    const auto cte400 = [](const std::function<void(QStringList &)> &troca = {}) {
        return (QStringList{QStringLiteral("Formato=tx2")} + textoDoModulo("tx2_cte/rodoviario_400.tx2", troca)).join(QStringLiteral("\r\n"));
    };
    // Builds the envelope by hand, as the fixture holds the CT-e alone.
    const auto cte300 = [](const std::function<void(QStringList &)> &troca = {}) {
        return (QStringList{QStringLiteral("incluirenviCTe"), QStringLiteral("idLote=19"), QStringLiteral("versao=3.00"), QStringLiteral("salvarenviCTe"),
                            QStringLiteral("Formato=tx2")} +
                textoDoModulo("tx2_cte/rodoviario_300.tx2", troca))
            .join(QStringLiteral("\r\n"));
    };
    // No envelope is added: the manifest's fixture brings its own, with batch 77.
    const auto mdfe = [](const std::function<void(QStringList &)> &troca = {}) {
        return (QStringList{QStringLiteral("Formato=tx2")} + textoDoModulo("tx2_mdfe/mdfe_uma_cidade.tx2", troca)).join(QStringLiteral("\r\n"));
    };
    const struct
    {
        const char *nome;
        const char *familia;
        QString lote;
        QString chave;
        QString resposta; // the whole answer, or its start and a word it names
        // A null pointer marks a row whose answer is compared whole. Otherwise the answer must
        // start with the exception and contain this word.
        const char *nomeia = nullptr;
    } casos[] = {
        {"CT-e 4.00 as the module writes it, its e-mail line included", "cte", cte400(), kChaveCTe400,
         QStringLiteral("|%1|AUTORIZADA|100|Autorizado o uso da CT-e").arg(kChaveCTe400)},
        {"CT-e 3.00 in its batch envelope", "cte", cte300(), kChaveCTe400, QStringLiteral("19|%1|AUTORIZADA|100|Autorizado o uso da CT-e").arg(kChaveCTe400)},
        {"CT-e of another number than its key's", "cte", cte400(campo("NCT_12", QStringLiteral("102"))), kChaveCTe400,
         chaveErrada.arg(kChaveCTe400, QStringLiteral("nCT"))},
        {"CT-e of another issuer than its key's", "cte", cte400(campo("CNPJ_95", QStringLiteral("11222333000181"))), kChaveCTe400,
         chaveErrada.arg(kChaveCTe400, QStringLiteral("CNPJ do emitente"))},
        {"CT-e 3.00 of another code than its key's", "cte", cte300(campo("CCT_6", QStringLiteral("00000102"))), kChaveCTe400,
         QStringLiteral("19") + chaveErrada.arg(kChaveCTe400, QStringLiteral("cCT"))},
        {"CT-e of another emission type than its key's", "cte", cte400(campo("TPEMIS_15", QStringLiteral("4"))), kChaveCTe400,
         chaveErrada.arg(kChaveCTe400, QStringLiteral("tpEmis"))},
        {"CT-e issued in another month than its key's", "cte", cte400(campo("DHEMI_13", QStringLiteral("2027-01-04T10:00:00-03:00"))), kChaveCTe400,
         chaveErrada.arg(kChaveCTe400, QStringLiteral("dhEmi"))},
        {"CT-e without its cargo quantities", "cte", cte400(semBloco("incluirinfQ", "salvarinfQ")), kChaveCTe400, excecao, "infQ"},
        {"CT-e without its check digit", "cte", cte400([](QStringList &l) { l.removeIf([](const QString &x) { return x.startsWith(QLatin1String("CDV_16=")); }); }),
         kChaveCTe400, excecao, "cDV"},
        {"CT-e whose CFOP the schema refuses", "cte", cte400(campo("CFOP_7", QStringLiteral("5000"))), kChaveCTe400, excecao, "CFOP"},
        {"MDF-e as the module writes it", "mdfe", mdfe(), kChaveMDFe501, QStringLiteral("77|%1|AUTORIZADA|100|Autorizado o uso da MDF-e").arg(kChaveMDFe501)},
        {"MDF-e of another number than its key's", "mdfe", mdfe(campo("NMDF_10", QStringLiteral("502"))), kChaveMDFe501,
         QStringLiteral("77") + chaveErrada.arg(kChaveMDFe501, QStringLiteral("nMDF"))},
        {"MDF-e of another series than its key's", "mdfe", mdfe(campo("SERIE_9", QStringLiteral("2"))), kChaveMDFe501,
         QStringLiteral("77") + chaveErrada.arg(kChaveMDFe501, QStringLiteral("serie"))},
        {"MDF-e of another state than its key's", "mdfe", mdfe(campo("CUF_5", QStringLiteral("41"))), kChaveMDFe501,
         QStringLiteral("77") + chaveErrada.arg(kChaveMDFe501, QStringLiteral("cUF"))},
        {"MDF-e without its driver", "mdfe", mdfe(semBloco("incluircondutor", "salvarcondutor")), kChaveMDFe501, excecao, "condutor"},
        {"MDF-e whose plate the schema refuses", "mdfe", mdfe(campo("PLACA_RODO_6", QStringLiteral("AB-12"))), kChaveMDFe501, excecao, "placa"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Gerenciador g;
        // Logged in as the documents' issuer, the day after their issue (2026-12-14 and 15).
        g.biscoito = daVenda;
        // Later than both issues and within a day or so of them, so the date rules stay out of the
        // way and the key or the schema decides. The row issued in January 2027 lies ahead of this
        // clock and still answers 502, so the key is compared first.
        g.standin.setInstante(QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00-03:00"), Qt::ISODate));
        const QString resposta = g.envia(QLatin1String(c.familia), c.lote);
        if (c.nomeia) {
            EXPECT_TRUE(resposta.startsWith(c.resposta)) << resposta.toStdString();
            // Without case, because the refusal may name the TX2 block or the schema's element,
            // and the two are not spelled alike.
            EXPECT_TRUE(resposta.contains(QLatin1String(c.nomeia), Qt::CaseInsensitive)) << resposta.toStdString();
            EXPECT_TRUE(g.standin.documentos().isEmpty());
        } else {
            EXPECT_EQ(resposta.toStdString(), c.resposta.toStdString());
            // A rejection for the key still stores the document under the key it was sent with,
            // unlike the refusals in the branch above.
            const auto d = g.standin.documento(c.chave);
            ASSERT_TRUE(d.has_value());
            // The expected situation is read out of the expected answer, so a row states it once
            // and the stored document cannot disagree with the line that was sent back.
            EXPECT_EQ(d->situacao, c.resposta.contains(QLatin1String("|AUTORIZADA|")) ? QStringLiteral("AUTORIZADA") : QStringLiteral("REJEITADA"));
        }
    }
}
