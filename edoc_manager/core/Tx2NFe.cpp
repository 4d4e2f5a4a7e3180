/*
 * Builds the TX2 text of one NF-e as a list of lines and stores a copy on the invoice row. Control
 * enters through the free montarTx2NFe functions, which make a MontadorTx2NFe for a single invoice
 * and call montar. That method reads the header row, checks the emission form, fills the shared
 * state m_n through prepararNota, and then lets the escrever methods append their blocks to one
 * list. Those methods rely on m_n and the header row being ready, so they must come after both. A
 * failed rule leaves as an exception, and the batch variant also changes the invoice's situation
 * when the payment type is not yet in force.
 */
#include "edoc_manager/core/Tx2NFe.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/GravacaoSituacao.h"

#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/Tx2NFeInterno.h"
#include "edoc_manager/core/Tx2RPS.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"

namespace korva::edoc_manager {

namespace tx2nfe {

// The order of the calls below is the order of the blocks in the text, except for the items, which
// are built early and appended later. The checks of emission form, entry category and series come
// before any block is written, so a refused invoice costs no item queries. `chave` is filled
// before those checks and keeps the key even when one of them raises.
QStringList MontadorTx2NFe::montar(QString &chave)
{
    QStringList tx2;
    tx2 << Tx2::Incluir;
    const Tabela cab(m_c.query(sql(Sql::Cabecalho),
                               porNota(m_id)));
    // Covers both an invoice the header query does not return and one whose key is blank; the row
    // test must come first because the second test reads row 0.
    if (cab.linhas() == 0 || Linha{&cab, 0}.vazio("CHAVE_ACESSO"))
        throw globals::ErroRotina(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    // The row refers to the local `cab` by address, so m_n.h can be read only while this method is
    // running.
    m_n.h = Linha{&cab, 0};
    chave = m_n.h.t("CHAVE_ACESSO");
    conferirFormaEmissaoNFe(m_n.h.t("NUMERO_NOTA"), m_n.h.v("FORMA_EMISSAO_APLICADA"), m_n.h.t("FORMA_EMISSAO"), chave);
    prepararNota(chave);

    if (m_n.tipo() == 0)
        validarCategoriaEntrada();
    validarSerieEmitentePF(m_n.h.i("SERIE"), m_n.pessoaFisica());

    // The items are written first, into lines of their own, as their rows are read: the document's totals
    // depend on the codes its items carry, and no item row is kept once written.
    QStringList itens = escreverItens();
    tx2.reserve(200 + itens.size());
    escreverCabecalho(tx2);
    escreverReferencias(tx2);
    escreverCobranca(tx2);
    escreverExportacao(tx2);
    escreverObservacaoContribuinte(tx2);
    escreverAutorizados(tx2);
    // The item lines are moved, not copied, so `itens` must not be read after this; its size was
    // already used for the reserve above.
    tx2.append(std::move(itens));
    escreverPagamentos(tx2);
    escreverEmails(tx2);
    tx2 << Tx2::Salvar;

    // Reached only when every block was written, so a build that raises leaves ARQUIVO_TX2
    // untouched by this method.
    try {
        db::Params p;
        p.set(QStringLiteral("TX2"), juntarLinhas(tx2), db::ParamType::String);
        p.set(QStringLiteral("ID"), m_id, db::ParamType::Integer);
        m_c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :TX2 WHERE ID_NOTA_FISCAL = :ID"), p);
    } catch (const std::exception &) {
        // The stored copy only serves the user's look; the document goes on without it.
    }
    return tx2;
}

// Fills the flags that the field rules and block writers consult. It needs m_n.h already set, and
// the steps inside depend on each other: the layout comes first, then the model and environment
// for the date query, then the flags drawn from those dates.
void MontadorTx2NFe::prepararNota(const QString &chave)
{
    const QString versao = m_n.h.t("VERSAO_XML");
    // Anything not beginning with 3 takes the 4.00 path, an empty version included. A version such
    // as "2.00" sets both v400 and versao2, so the two flags do not exclude each other.
    m_n.v400 = !versao.startsWith(QLatin1Char('3'));
    m_n.versao2 = versao.startsWith(QLatin1Char('2'));
    m_n.ambiente = m_ctx.ambiente.isEmpty() ? QStringLiteral("P") : m_ctx.ambiente;
    m_n.impressora = m_ctx.impressoraEdoc;
    m_n.veiculoEmTodoLeiaute = m_ctx.opcoes.veiculoSoNoEstadoOuExterior;
    m_n.consumidorFinalCalculado = m_ctx.opcoes.consumidorFinalCalculado;
    m_modelo = m_n.h.v("CODIGO_MODELO_NOTA").toString().trimmed();
    if (m_modelo.isEmpty())
        m_modelo = QStringLiteral("55");
    // The notes in force, their dates read together; a note is in force from its day on (notaTecnicaEmVigor).
    const std::vector<QDateTime> datas =
        datasVigenciaNotasTecnicas(m_c,
                                   {{QStringLiteral("2020.006"), 1.10}, {QStringLiteral("2020.006"), 1.00}, {QStringLiteral("2020.006"), 1.20},
                                    {QStringLiteral("2020.005"), 1.00}, {QStringLiteral("2020.005"), 1.20}, {QStringLiteral("2023.004"), 1.11},
                                    {QStringLiteral("2019.001"), 1.62}},
                                   m_modelo, m_n.ambiente, m_n.h.n("CODIGO_EMPRESA"));
    // Today's date comes from the database server, so a workstation with a wrong clock does not
    // change which notes apply.
    m_n.agora = m_c.serverDateTime();
    const QDate hoje = m_n.agora.date();
    // `k` is a position in the list passed to datasVigenciaNotasTecnicas, so adding or reordering
    // an entry there means renumbering the calls below: emVigor(5), for example, is note 2023.004
    // version 1.11. An invalid date counts as not in force. Only days are compared, so a note
    // dated today at 14:00 already applies in the morning.
    const auto emVigor = [&](std::size_t k) { return datas[k].isValid() && hoje >= datas[k].date(); };
    m_n.nt2020006v110 = emVigor(0);
    // Held to layout 3.10 by the v400 test, while vigencia2020006 below keeps the date of this
    // same version on either layout.
    m_n.nt2020006v100 = !m_n.v400 && emVigor(1);
    m_n.nt2020006v120 = emVigor(2);
    m_n.nt2020005v100 = emVigor(3);
    m_n.nt2020005v120 = emVigor(4);
    m_n.nt2023004v111 = emVigor(5);
    m_n.nt2019001v162 = emVigor(6);
    m_n.vigencia2020006 = datas[1];
    m_n.instalacaoCaixas = m_n.h.v("PARAMETROS_LOMWICK").toInt() > 0;
    // Must stay after the flags above, since it tests nt2020005v120. The hash is computed from
    // this invoice's key, so it cannot be reused for another document.
    if (m_n.v400 && m_n.h.i("ENVIA_HASH_RESP_TECNICO") == 1 && m_n.nt2020005v120)
        m_n.hashCSRT = HashCSRTDocumento(1, chave, m_ctx.codigoCsrt);
}

void MontadorTx2NFe::log(const QString &texto, bool erro)
{
    if (m_ctx.log)
        m_ctx.log(texto, erro);
}

// Called for invoices of type 0. Only origin "ES" is looked up; other origins just log the two
// steps. The refusal needs both conditions: a category with ATUALIZA_ESTOQUE_ENTRADA "N" and a
// Null TIPO_MOVIMENTACAO_CANCELAMENTO. An invoice without a linked entry or category gives no row
// and passes.
void MontadorTx2NFe::validarCategoriaEntrada()
{
    log(QStringLiteral("Validando Categoria da Nota de Entrada"));
    if (m_n.h.t("ORIGEM") == QLatin1String("ES")) {
        const db::ResultSet r = m_c.query(QStringLiteral("SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO, C.ATUALIZA_ESTOQUE_ENTRADA, "
                                                         "C.TIPO_MOVIMENTACAO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL NF "
                                                         "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                                                         "JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                                         "WHERE NF.ID_NOTA_FISCAL = :ID_NOTA"),
                                          porNota(m_id));
        if (!r.isEmpty() && r.value(0, QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA")).toString() == QLatin1String("N") &&
            r.value(0, QStringLiteral("TIPO_MOVIMENTACAO_CANCELAMENTO")).isNull())
            throw globals::ErroRotina(QString::fromUtf8("Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de "
                                                        "Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: ") +
                                      r.value(0, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).toString() + QLatin1Char('-') +
                                      r.value(0, QStringLiteral("DESCRICAO")).toString());
    }
    log(QStringLiteral("Categoria da Nota de Entrada Validada!!"));
}

void MontadorTx2NFe::escreverCabecalho(QStringList &tx2)
{
    LinhaConsulta linha;
    linha.reserve(int(camposCabecalho().size()) + 1);
    const Leiaute l = m_n.v400 ? L400 : L310;
    // A field outside the current layout still takes its place with a Null value, and its rule is
    // not run. `leiautes` is a bit mask, so one table row can serve both layouts.
    for (const CampoCabecalho &f : camposCabecalho())
        linha.append({QString::fromLatin1(f.nome).toUpper(), (f.leiautes & l) ? f.valor(m_n) : QVariant()});
    linha.append({QStringLiteral("ID_NOTA"), m_id});
    escreverCamposTx2(tx2, linha);
}

// The invoice and each instalment get an include/save pair of their own, the invoice first.
// Without an invoice row nothing is written, even if instalments exist. With cobrancaSoComParcelas
// off, an invoice row without instalments yields just the first pair.
void MontadorTx2NFe::escreverCobranca(QStringList &tx2)
{
    const db::ResultSet fat = m_c.query(sql(Sql::Fatura),
                                        porNota(m_id));
    const db::ResultSet dup = m_c.query(sql(Sql::Duplicatas),
                                        porNota(m_id));
    if (fat.isEmpty() || (m_ctx.opcoes.cobrancaSoComParcelas && dup.isEmpty()))
        return;
    tx2 << Tx2::IncluirCobranca;
    const QString desconto = fat.value(0, QStringLiteral("VDESC")).toString().trimmed();
    escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nFat_Y03"), fat.value(0, QStringLiteral("NFAT"))},
                                         {QStringLiteral("vOrig_Y04"), fat.value(0, QStringLiteral("VORIG"))},
                                         // Written in the test environment, from 03/09/2018 on or when there is one: always today.
                                         {QStringLiteral("vDesc_Y05"), desconto.isEmpty() ? QStringLiteral("0.00") : desconto},
                                         {QStringLiteral("vLiq_Y06"), fat.value(0, QStringLiteral("VLIQ"))},
                                         {QStringLiteral("ID_NOTA"), m_id}});
    tx2 << Tx2::SalvarCobranca;
    for (int k = 0; k < dup.rowCount(); ++k) {
        tx2 << Tx2::IncluirCobranca;
        // The number is the row's position in the query result, not a stored value, so the order
        // of that query decides it: the first row gives "001" and the twelfth "012". Padding does
        // not cut, so row 1000 would give "1000".
        escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nDup_Y08"), QString::number(k + 1).rightJustified(3, QLatin1Char('0'))},
                                             {QStringLiteral("dVenc_Y09"), dup.value(k, QStringLiteral("DVENC"))},
                                             {QStringLiteral("vDup_Y10"), decimais(dup.value(k, QStringLiteral("VDUP")).toDouble(), 2)},
                                             {QStringLiteral("ID_NOTA"), m_id}});
        tx2 << Tx2::SalvarCobranca;
    }
}

void MontadorTx2NFe::escreverExportacao(QStringList &tx2)
{
    // Only the first row is used. The two boarding fields are passed as Null beside the exit state
    // and export place that carry the values.
    const db::ResultSet r = m_c.query(sql(Sql::Exportacao),
                                      porNota(m_id));
    if (r.isEmpty())
        return;
    escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("UFEmbarq_ZA02"), QVariant()},
                                         {QStringLiteral("UFSaidaPais_ZA02"), r.value(0, QStringLiteral("UF_SAIDA_PAIS"))},
                                         {QStringLiteral("xLocEmbarq_ZA03"), QVariant()},
                                         {QStringLiteral("xLocExporta_ZA03"), r.value(0, QStringLiteral("LOCAL_EXPORTA"))},
                                         {QStringLiteral("ID_NOTA"), m_id}});
}

void MontadorTx2NFe::escreverObservacaoContribuinte(QStringList &tx2)
{
    const db::ResultSet r = m_c.query(sql(Sql::ObsCont), porNota(m_id));
    if (r.isEmpty())
        return;
    escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("xCampo_Z05"), r.value(0, QStringLiteral("CAMPO"))},
                                         {QStringLiteral("xTexto_Z06"), r.value(0, QStringLiteral("TEXTO"))},
                                         {QStringLiteral("ID_NOTA"), m_id}});
}

void MontadorTx2NFe::escreverAutorizados(QStringList &tx2)
{
    const db::ResultSet r = m_c.query(sql(Sql::Autorizados),
                                      porNota(m_id));
    for (int k = 0; k < r.rowCount(); ++k) {
        const QString doc = r.value(k, QStringLiteral("CPF_CNPJ")).toString().trimmed();
        if (doc.isEmpty())
            continue;
        // The length alone chooses the field: 14 characters go to the CNPJ, fewer to the CPF, and
        // the other field stays Null. The text is therefore expected without a mask, as a longer
        // one would fill neither.
        parte(tx2, "AUTXML",
              {{QStringLiteral("CNPJ_GA02"), doc.size() == 14 ? QVariant(doc) : QVariant()},
               {QStringLiteral("CPF_GA03"), doc.size() < 14 ? QVariant(doc) : QVariant()},
               {QStringLiteral("CHAVE"), 0}});
    }
}

void MontadorTx2NFe::escreverEmails(QStringList &tx2)
{
    if (m_ctx.opcoes.emailsDoCadastro) {
        tx2 << emailsTx2NFe(m_c, m_id, m_n.h.t("NUMERO_NOTA"));
        return;
    }
    tx2 << QStringLiteral("EmailDestinatario=") + m_n.h.t("DEST_EMAIL");
    tx2 << QStringLiteral("EmailCCo=");
    tx2 << QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : ") + m_n.h.t("NUMERO_NOTA");
    tx2 << QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ");
    tx2 << QStringLiteral("AnexaPDF=1");
}

} // namespace tx2nfe

namespace {

// Serves only the text of the error below; a code without a name here, such as 8, shows as
// "desconhecida".
QString nomeFormaEmissaoNFe(int codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("Normal");
    case 2: return QStringLiteral("Contingência FS");
    case 3: return QStringLiteral("SCAN");
    case 4: return QStringLiteral("EPEC");
    case 5: return QStringLiteral("FS-DA");
    case 6: return QStringLiteral("SVC-AN");
    case 7: return QStringLiteral("SVC-RS");
    case 9: return QStringLiteral("Contingência off-line NFC-e");
    default: return QStringLiteral("desconhecida");
    }
}

} // namespace

// Compares the three forms as text, with the applied one as the reference. For example, applied 6,
// tpEmis "6" and a key whose 35th digit is 1 raises, because the key would still have been
// generated for form 1.
void conferirFormaEmissaoNFe(const QString &numero, const QVariant &formaAplicada, const QString &tpEmis, const QString &chave)
{
    const QString tipo = tpEmis.trimmed();
    // A row never given a form for the send is sent in the form its text gives.
    const QString aplicada = formaAplicada.isNull() || formaAplicada.toString().trimmed().isEmpty() ? tipo : QString::number(formaAplicada.toInt());
    // Index 34 is the 35th digit. A key that is not 44 characters long gives an empty form, which
    // cannot match an applied form that has a value.
    const QString daChave = chave.size() == 44 ? chave.mid(34, 1) : QString();
    if (tipo == aplicada && daChave == aplicada)
        return;
    // Turns a code into "6 (SVC-AN)" for the message; an empty or non-numeric code becomes
    // "vazia".
    const auto nome = [](const QString &codigo) {
        bool ok = false;
        const int n = codigo.toInt(&ok);
        return ok ? QStringLiteral("%1 (%2)").arg(codigo, nomeFormaEmissaoNFe(n)) : QStringLiteral("vazia");
    };
    // All five texts go to a single arg call, which replaces the markers in one pass, so a percent
    // sign inside a value is not taken for another marker.
    throw globals::ErroRotina(QString::fromUtf8("Atenção! A NFe %1 não foi assinada nem enviada: a forma de emissão aplicada no envio é %2, mas o "
                                                "documento traz tpEmis %3 e a chave de acesso %4 foi gerada na forma %5. Gere a nota na forma de "
                                                "emissão escolhida ou escolha a forma em que ela foi gerada.")
                                  .arg(numero, nome(aplicada), nome(tipo), chave, nome(daChave)));
}

using tx2nfe::MontadorTx2NFe;

QStringList consultasTx2NFe()
{
    QStringList out;
    for (const char *s : tx2nfe::consultas())
        out << QString::fromUtf8(s);
    return out;
}

// The builder lives for this one call, so no flag or header row carries over from one invoice to
// the next.
QStringList montarTx2NFe(db::Connection &c, int idNota, const ContextoTx2NFe &contexto, QString &chaveAcesso)
{
    return MontadorTx2NFe(c, idNota, contexto).montar(chaveAcesso);
}

edoc::ResultadoSituacao setarNFeDigitacao(db::Connection &c, int idNota)
{
    return edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Digitacao);
}

void montarTx2NFe(db::Connection &c, edoc::TNFe &nfe, const ContextoTx2NFe &contexto)
{
    // Cleared first so that a build that raises does not leave an earlier document's lines in the
    // batch entry.
    nfe.NFe.clear();
    try {
        nfe.NFe = montarTx2NFe(c, nfe.id_nota, contexto, nfe.chave_acesso);
    } catch (const PagamentoForaDeVigencia &) {
        // The result is not examined, so a situation that refuses the change does not hide the
        // payment error, which is raised again as it came. Other exceptions pass through without
        // touching the situation.
        setarNFeDigitacao(c, nfe.id_nota);
        throw;
    }
}

} // namespace korva::edoc_manager
