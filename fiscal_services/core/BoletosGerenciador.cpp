/*
 * Runs the boleto step for the invoices of a window along one of two routes: the invoice boleto
 * dialog or the boleto web service. The tab in front decides which invoices are read, their titles
 * are selected next, and the bank account of the first title decides the route. The SQL texts take
 * no lists as parameters: they read numbered key lists from KORVA.CLAUSULA_IN, so a list must be
 * filled before a query that reads it is opened. These lists and the open queries with their
 * current rows are the state the methods share, and several methods refill them as a side effect.
 */
#include "fiscal_services/core/BoletosGerenciador.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/ConsultasBoleto.h"
#include "fiscal_services/core/U_PlugBoleto.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QColor>
#include <QDate>
#include <QThread>

namespace korva::fiscal_services {

using dataset::DataSet;
using dataset::Query;

namespace {

// Key numbers of the lists in KORVA.CLAUSULA_IN. List 7 holds ID_NOTA_FISCAL values, 9
// SEQUENCIAL_NOTA_SAIDA, 10 and 12 SEQUENCIAL_TITULO_RECEBER, and 13 SEQUENCIAL_ROMANEIO. A number
// used in a query text must match the one its filling code uses.
constexpr int kChaveNFeAutorizadas = 7;
constexpr int kChaveNotasSaida = 9;
constexpr int kChaveTitulos = 10;
constexpr int kChaveTitulosConsulta = 12;
constexpr int kChaveRomaneios = 13;

// Gives the subselect that stands after IN in the query texts. The list is read when the query is
// opened, not when the text is built, so the texts can be set once and the keys changed later.
QString lista(int chave)
{
    return QStringLiteral("(SELECT CAST(ci.NUMERO AS INTEGER) FROM KORVA.CLAUSULA_IN ci WHERE ci.CHAVE = %1)").arg(chave);
}

// Refills the key list with the column of every row of the dataset.
void preencheChave(int chave, DataSet &dados, const QString &coluna)
{
    // The list is cleared before the check for an open dataset, so a closed one leaves it empty
    // and the queries on it find nothing, instead of reusing the keys of an earlier run.
    globals::LimpaClausulaIn(chave);
    if (!dados.Active())
        return;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        const QVariant v = dados.FieldByName(coluna).Value();
        // Null values are left out: a null key could match no row in an IN test.
        if (!v.isNull())
            globals::InsereClausulaIn(chave, v.toDouble());
    }
    // The loop leaves the cursor past the end. Callers go on using the dataset, so it is put back
    // on the first row.
    dados.First();
}

// A query that is already open keeps its old rows; closing it first makes it run again with the
// current key lists.
void reabre(Query &q)
{
    q.Close();
    q.Open();
}

} // namespace

// The charge type of the order wins over that of the invoice. With 'CA' on the order and another
// type on the invoice DUPLICATA is 'S'; with no type on either, the comparison with null fails and
// it is 'N'.
QString SqlDocumentosFinanceiros()
{
    return QStringLiteral(
               "SELECT ns.CODIGO_EMPRESA, ns.SEQUENCIAL_ROMANEIO,\n"
               " CASE WHEN COALESCE(ecp.TIPO, ecn.TIPO) = 'CA' THEN 'S' ELSE 'N' END AS DUPLICATA, ns.SEQUENCIAL_NOTA_SAIDA\n"
               "FROM KORVA_MAT.NOTA_SAIDA ns\n"
               "LEFT JOIN KORVA_VEN.ROMANEIO r ON r.SEQUENCIAL_ROMANEIO = ns.SEQUENCIAL_ROMANEIO\n"
               "LEFT JOIN KORVA_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = ns.SEQUENCIAL_PEDIDO\n"
               "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ecp ON ecp.ID_ESPECIE_COBRANCA = p.ID_ESPECIE_COBRANCA\n"
               "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ecn ON ecn.ID_ESPECIE_COBRANCA = ns.ID_ESPECIE_COBRANCA\n"
               "WHERE ns.ID_NOTA_FISCAL IN %1\n"
               "ORDER BY ns.SEQUENCIAL_NOTA_SAIDA DESC")
        .arg(lista(kChaveNFeAutorizadas));
}

// Takes the invoices of the listed shipping lists and also those of lists whose master is listed.
// The one arg call fills both places of %1.
QString SqlNotasPlugBoleto()
{
    return QStringLiteral("SELECT ns.ID_NOTA_FISCAL, ns.SEQUENCIAL_NOTA_SAIDA\n"
                          "FROM KORVA_MAT.NOTA_SAIDA ns\n"
                          "LEFT JOIN KORVA_VEN.ROMANEIO r ON r.SEQUENCIAL_ROMANEIO = ns.SEQUENCIAL_ROMANEIO\n"
                          "WHERE ns.SEQUENCIAL_ROMANEIO IN %1 OR r.SEQUENCIAL_ROMANEIO_MESTRE IN %1\n"
                          "ORDER BY ns.SEQUENCIAL_NOTA_SAIDA")
        .arg(lista(kChaveRomaneios));
}

// DISTINCT because several relationship rows may join the same title to the invoice; each title
// must come out once.
QString SqlNotaSaidaPlugBoleto()
{
    return QStringLiteral("SELECT DISTINCT r.SEQUENCIAL_TITULO_RECEBER\n"
                          "FROM KORVA_MAT.NOTA_SAIDA ns\n"
                          "JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r ON r.SEQUENCIAL_NOTA_SAIDA = ns.SEQUENCIAL_NOTA_SAIDA\n"
                          "WHERE ns.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
                          "ORDER BY r.SEQUENCIAL_TITULO_RECEBER");
}

// The text ends without ORDER BY because atualizarParametrosPlugBoleto switches a criterion block
// on in it and then appends the order. The bank code is padded to three digits here, so 1 becomes
// '001'.
QString SqlParametrosPlugBoleto()
{
    // The boleto window's selection of open collection titles, with the columns the service's fields and
    // its client read; conta_homologada is the homologation of the title's charge type for its
    // correspondent account, else its own.
    return QStringLiteral(
               "SELECT /*PRG# 9070*/ T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.NUMERO_TITULO_BANCO, tr.ID_INTEGRACAO_PLUGBOLETO, T.DESCONTO,\n"
               " T.DATA_DESCONTO, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, T.CNPJ_CLIENTE, T.NOME_CLIENTE, T.UF, T.CIDADE, T.ENDERECO,\n"
               " T.BAIRRO, T.CEP, T.COMPLEMENTO_CEDENTE, T.CNPJ, T.EMAIL_FINANCEIRO,\n"
               " LPAD(CAST(T.CODIGO_BANCO AS VARCHAR(3)), 3, '0') AS CODIGO_BANCO, T.LOCAL_PAGAMENTO, T.SEQ_CONTA_CORRENTE_DEFAULT,\n"
               " T.CONTA_CORRENTE_DEFAULT, T.DIGITO_CONTA_CORRENTE_DEFAULT, T.ACEITE_COBRANCA, T.TIPO_IMPRESSAO_PLUGBOLETO, T.ID_ESPECIE_COBRANCA,\n"
               " T.MULTA, T.VALOR_MULTA, T.DESCONTO_ABATIMENTO, T.DIAS_PROTESTO, ca.CODIGO_PROTESTO, 'Brasil' AS SacadoEnderecoPais,\n"
               " 'true' AS hibrido,\n"
               " (SELECT MAX(h.HOMOLOGADO) FROM KORVA_FIN.HOMOLOGACAO_BOLETO h WHERE h.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
               "   AND h.SEQUENCIAL_CONTA_CORRENTE = COALESCE(T.SEQ_CONTA_CORRESPONDENTE, T.SEQ_CONTA_CORRENTE_DEFAULT)) AS conta_homologada,\n"
               " T.NOTA_SAIDA, T.SEQUENCIAL_NOTA_SAIDA\n"
               "FROM (%1) T\n"
               "JOIN KORVA_FIN.TITULO_RECEBER tr ON tr.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
               "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ec ON ec.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
               "LEFT JOIN KORVA_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = ec.CODIGO_CARTEIRA\n")
        .arg(SqlSelecaoBoleto(TextoSelecaoBoleto::Laser));
}

QString SqlSolicitaPlugBoleto()
{
    // The consultation goes to the environment the registration went to: the same homologation flag.
    return QStringLiteral(
               "SELECT t.SEQUENCIAL_TITULO_RECEBER, t.VALOR, t.ID_INTEGRACAO_PLUGBOLETO, e.CGC AS CNPJ,\n"
               " (SELECT MAX(h.HOMOLOGADO) FROM KORVA_FIN.HOMOLOGACAO_BOLETO h WHERE h.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA\n"
               "   AND h.SEQUENCIAL_CONTA_CORRENTE = COALESCE(t.SEQ_CONTA_CORRESPONDENTE, t.SEQUENCIAL_CONTA_CORRENTE, b.SEQUENCIAL_CONTA_CORRENTE))"
               " AS conta_homologada\n"
               "FROM KORVA_FIN.TITULO_RECEBER t\n"
               "LEFT JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = t.CODIGO_EMPRESA\n"
               "LEFT JOIN KORVA_FIN.BANCO b ON b.CODIGO_BANCO = t.CODIGO_BANCO\n"
               "WHERE t.SEQUENCIAL_TITULO_RECEBER IN %1\n"
               "ORDER BY t.SEQUENCIAL_TITULO_RECEBER")
        .arg(lista(kChaveTitulosConsulta));
}

QString SqlHomologacaoBoletos()
{
    // The account of a title: its correspondent account, else its own, else that of its bank. The
    // expression is kept in one place because the select list, the join and the grouping must use
    // exactly the same one.
    const QString conta = QStringLiteral("COALESCE(t.SEQ_CONTA_CORRESPONDENTE, t.SEQUENCIAL_CONTA_CORRENTE, b.SEQUENCIAL_CONTA_CORRENTE)");
    // One row per charge type, account and supplier authorization, so many titles of the same kind
    // are checked once. The account number and digit are wrapped in MAX only because they are not
    // in the GROUP BY; a group has a single account, so the value is unchanged.
    return QStringLiteral("SELECT t.ID_ESPECIE_COBRANCA, %1 AS SEQUENCIAL_CONTA_CORRENTE, t.SUPPLIER_CODIGO_AUTORIZACAO,\n"
                          " MAX(cc.NUMERO_CONTA) AS NUMERO_CONTA, MAX(cc.DIGITO_CONTA) AS DIGITO_CONTA\n"
                          "FROM KORVA_MAT.NOTA_SAIDA ns\n"
                          "JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r ON r.SEQUENCIAL_NOTA_SAIDA = ns.SEQUENCIAL_NOTA_SAIDA\n"
                          "JOIN KORVA_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = r.SEQUENCIAL_TITULO_RECEBER\n"
                          "LEFT JOIN KORVA_FIN.BANCO b ON b.CODIGO_BANCO = t.CODIGO_BANCO\n"
                          "LEFT JOIN KORVA_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = %1\n"
                          "WHERE ns.ID_NOTA_FISCAL IN %2\n"
                          "GROUP BY t.ID_ESPECIE_COBRANCA, %1, t.SUPPLIER_CODIGO_AUTORIZACAO\n"
                          "ORDER BY 1, 2")
        .arg(conta, lista(kChaveNFeAutorizadas));
}

// The Q_ pointers are plain aliases into m_consultas, which owns the queries; they must not be
// deleted. The BeforeOpen handler keeps `this`, so it relies on the object staying where it was
// built.
BoletosGerenciador::BoletosGerenciador(IJanelaBoletos &janela) : m_janela(janela)
{
    for (auto &q : m_consultas)
        q = std::make_unique<Query>();
    Q_Documentos_Financeiros = m_consultas[0].get();
    Q_NotasPlugBoleto = m_consultas[1].get();
    Q_NotaSaidaPlugBoleto = m_consultas[2].get();
    Q_ParametrosPlugBoleto = m_consultas[3].get();
    Q_Obs_Bancos = m_consultas[4].get();
    Q_SolicitaPlugBoleto = m_consultas[5].get();
    Q_Documentos_Financeiros->setObjectName(QStringLiteral("Q_Documentos_Financeiros"));
    Q_NotasPlugBoleto->setObjectName(QStringLiteral("Q_NotasPlugBoleto"));
    Q_NotaSaidaPlugBoleto->setObjectName(QStringLiteral("Q_NotaSaidaPlugBoleto"));
    Q_ParametrosPlugBoleto->setObjectName(QStringLiteral("Q_ParametrosPlugBoleto"));
    Q_Obs_Bancos->setObjectName(QStringLiteral("Q_Obs_Bancos"));
    Q_SolicitaPlugBoleto->setObjectName(QStringLiteral("Q_SolicitaPlugBoleto"));
    Q_Documentos_Financeiros->SQL().SetText(SqlDocumentosFinanceiros());
    Q_NotasPlugBoleto->SQL().SetText(SqlNotasPlugBoleto());
    Q_NotaSaidaPlugBoleto->SQL().SetText(SqlNotaSaidaPlugBoleto());
    // Kept as the untouched template: the query's own text is replaced on every refresh, with a
    // different block switched on.
    FSQLPlugBoleto = SqlParametrosPlugBoleto();
    Q_ParametrosPlugBoleto->SQL().SetText(FSQLPlugBoleto);
    Q_Obs_Bancos->SQL().SetText(SqlObservacaoBanco());
    Q_SolicitaPlugBoleto->SQL().SetText(SqlSolicitaPlugBoleto());
    // The instructions of the current title's account, or of its bank.
    Q_Obs_Bancos->BeforeOpen = [this](DataSet &) {
        // Reads the current row of Q_ParametrosPlugBoleto at the moment of opening, so that query
        // must be open and on the wanted title, and Q_Obs_Bancos must be reopened when the title
        // changes. The padded code goes back to a number: '001' becomes 1.
        Q_Obs_Bancos->ParamByName(QStringLiteral("BANCO")).SetValue(Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("CODIGO_BANCO")).AsString().toDouble());
        Q_Obs_Bancos->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            .SetValue(Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
    };
}

// Defined here and not in the header, where Query is only declared: unique_ptr needs the complete
// type to delete it.
BoletosGerenciador::~BoletosGerenciador() = default;

void BoletosGerenciador::atualizarNotasPlugBoleto()
{
    // Each tab refreshes only its own query. With no tab in front both keep the rows they had, and
    // atualizarParametrosPlugBoleto reads neither.
    switch (m_janela.abaBoletos()) {
    case AbaBoletos::Romaneio: {
        globals::LimpaClausulaIn(kChaveRomaneios);
        for (const QVariant &romaneio : m_janela.romaneiosDaAba())
            if (!romaneio.isNull())
                globals::InsereClausulaIn(kChaveRomaneios, romaneio.toDouble());
        reabre(*Q_NotasPlugBoleto);
        break;
    }
    case AbaBoletos::NFe:
        Q_NotaSaidaPlugBoleto->Close();
        Q_NotaSaidaPlugBoleto->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(m_janela.nfeAtual());
        Q_NotaSaidaPlugBoleto->Open();
        break;
    case AbaBoletos::Nenhuma:
        break;
    }
}

// Must run after atualizarNotasPlugBoleto, whose rows it copies to key list 9 or 10. The text is
// rebuilt from FSQLPlugBoleto each time; working on the previous text would leave the other tab's
// block switched on after a change of tab.
void BoletosGerenciador::atualizarParametrosPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    QString sql = FSQLPlugBoleto;
    switch (m_janela.abaBoletos()) {
    case AbaBoletos::Romaneio:
        preencheChave(kChaveNotasSaida, *Q_NotasPlugBoleto, QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
        globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-01")}, true);
        break;
    case AbaBoletos::NFe:
        preencheChave(kChaveTitulos, *Q_NotaSaidaPlugBoleto, QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-00")}, true);
        break;
    case AbaBoletos::Nenhuma:
        break;
    }
    // The order matters beyond display: the first row is the title whose account decides the route
    // in obterTipoRemessaBoleto. It is appended after the blocks have been switched, so it closes
    // the whole statement.
    Q_ParametrosPlugBoleto->SQL().SetText(sql + QStringLiteral(" ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER "));
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("OPCAO_VALOR")).SetValue(0);
    Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("DATA_BASE")).SetValue(QDate::currentDate());
    Q_ParametrosPlugBoleto->Open();
}

// Refreshes the invoices and the titles first, so a call also refills key lists 13 and 9, or 10,
// and leaves Q_ParametrosPlugBoleto open on its first row. An id at the boleto service outranks
// the remittance type: an account with ID_CONTA_PLUGBOLETO filled and TIPO_REMESSA 'PM' gives
// "PG".
QString BoletosGerenciador::obterTipoRemessaBoleto()
{
    atualizarNotasPlugBoleto();
    atualizarParametrosPlugBoleto();
    QString tipo;
    if (!Q_ParametrosPlugBoleto->IsEmpty()) {
        Q_ParametrosPlugBoleto->First();
        const db::ResultSet r = Q_ParametrosPlugBoleto->connection().query(
            QStringLiteral("SELECT CASE WHEN ID_CONTA_PLUGBOLETO IS NOT NULL THEN 'PG' ELSE TIPO_REMESSA END FROM KORVA_FIN.CONTA_CORRENTE "
                           "WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQ_CC"),
            db::Params{}.set(QStringLiteral("SEQ_CC"), Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value()));
        if (r.rowCount() > 0)
            tipo = r.value(0, 0).toString().trimmed();
    }
    // No titles, no account row and a null or blank type all end as "SM", the dialog route.
    return tipo.isEmpty() ? QStringLiteral("SM") : tipo;
}

// Reads key list 7, so the caller must have filled it. The groups are checked in order and the
// first refusal ends the loop, leaving later ones unchecked.
bool BoletosGerenciador::verificarHomologacaoBoletos()
{
    Query grupos;
    grupos.SQL().SetText(SqlHomologacaoBoletos());
    grupos.Open();
    if (grupos.IsEmpty())
        return semTitulosHomologado;
    for (; !grupos.Eof(); grupos.Next()) {
        if (!grupos.FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO")).AsString().trimmed().isEmpty())
            continue;
        // The account is passed as number and digit joined by a hyphen, for example "12345-6".
        const QString conta = grupos.FieldByName(QStringLiteral("NUMERO_CONTA")).AsString() + QLatin1Char('-')
                              + grupos.FieldByName(QStringLiteral("DIGITO_CONTA")).AsString();
        if (!globals::VerificaHomologacaoBoleto(conta, true, grupos.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat(),
                                                grupos.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat()))
            return false;
    }
    return true;
}

void BoletosGerenciador::gerenciarBoletos(DataSet &notas)
{
    // Reopened so that the status and digitable line written by the send are read, not the values
    // from before it.
    notas.Close();
    notas.Open();
    const QString tipo = obterTipoRemessaBoleto();
    if (tipo == QLatin1String("SM")) {
        notas.First();
        const dataset::Field *linha = notas.FindField(QStringLiteral("linha_digitavel"));
        // Only the first row is looked at. An empty list, a dataset without the linha_digitavel
        // column or a blank value means a first send.
        const bool reenvia = !notas.IsEmpty() && linha && !linha->AsString().trimmed().isEmpty();
        gerarBoletos(notas, reenvia ? OperacaoBoleto::Reenviar : OperacaoBoleto::Enviar);
    } else if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA") || tipo == QLatin1String("PG")) {
        enviarBoletosPlugBoleto();
    }
}

// Fills key list 7 with the invoices that take part, then key list 9 with those the dialog is to
// charge, and calls the dialog only for accounts of kind "SM" with at least one such invoice.
// Errors of type core::Error end in the progress log and do not reach the caller; other exceptions
// pass through.
void BoletosGerenciador::gerarBoletos(DataSet &notas, OperacaoBoleto operacao)
{
    edoc::IConsoleEdoc *log = m_janela.progresso();
    try {
        globals::LimpaClausulaIn(kChaveNFeAutorizadas);
        const dataset::Field *origem = notas.FindField(QStringLiteral("ORIGEM"));
        const dataset::Field *empresaNota = notas.FindField(QStringLiteral("CODIGO_EMPRESA"));
        // Asked once, for the company of the row the list stands on, and applied to all its rows.
        const bool devolucao = boletosDevolucao && !notas.IsEmpty() && empresaNota
                               && devolucaoEntradaBoleto(Q_Documentos_Financeiros->connection(), empresaNota->AsFloat());
        bool ultimaDevolucao = false;
        for (notas.First(); !notas.Eof(); notas.Next()) {
            // The field pointers follow the cursor, so they are fetched once and read again for
            // each row.
            const bool deDevolucao = boletosDevolucao && origem && origem->AsString() == QLatin1String("DE");
            ultimaDevolucao = deDevolucao;
            // A return invoice with status 'A' is skipped when its company has the parameter at 0;
            // with the parameter at 1, or with boletosDevolucao off, it takes part.
            if (notas.FieldByName(QStringLiteral("SITUACAO")).AsString().startsWith(QLatin1Char('A')) && (!deDevolucao || devolucao))
                globals::InsereClausulaIn(kChaveNFeAutorizadas, notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
        }
        // The last row of the list decides, since the flag is overwritten on each pass. If it is a
        // return invoice that gets boletos, the requested operation gives way to viewing.
        const bool notaDevolucao = ultimaDevolucao && devolucao;
        if (notaDevolucao)
            operacao = OperacaoBoleto::Visualizar;
        // The kind of the accounts is read first: on the shipping-list tab it refills key list 9 with every
        // invoice of the lists, which must not reach the dialog.
        const QString tipo = obterTipoRemessaBoleto();
        // Its text reads key list 7, so it can only be opened after the loop above has filled it.
        reabre(*Q_Documentos_Financeiros);
        globals::LimpaClausulaIn(kChaveNotasSaida);
        int notasDoModulo = 0;
        double empresa = 0;
        for (Q_Documentos_Financeiros->First(); !Q_Documentos_Financeiros->Eof(); Q_Documentos_Financeiros->Next()) {
            // Overwritten for each row, so the dialog gets the company of the last one. The query
            // runs in descending order, which makes that the invoice with the lowest
            // SEQUENCIAL_NOTA_SAIDA.
            empresa = Q_Documentos_Financeiros->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
            if (Q_Documentos_Financeiros->FieldByName(QStringLiteral("DUPLICATA")).AsString() != QLatin1String("S")) {
                globals::InsereClausulaIn(kChaveNotasSaida, Q_Documentos_Financeiros->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat());
                ++notasDoModulo;
            }
        }
        if (tipo == QLatin1String("SM") && notasDoModulo > 0) {
            try {
                AdicionarMensagemLog(log, QString(), Qt::black);
                if (verificarHomologacaoBoletos()) {
                    AdicionarMensagemLog(log, QStringLiteral("Iniciando geração e envio dos Boletos..."), Qt::black);
                    if (m_janela.gerenciarGeracaoBoleto(empresa, operacao, notaDevolucao))
                        AdicionarMensagemLog(log, QStringLiteral("Geração dos Boletos Concluída..."), QColor(0, 128, 0));
                    else
                        AdicionarMensagemLog(log, QStringLiteral("Falha no Envio dos Boletos!"), Qt::red);
                }
            } catch (...) {
                // The lists are emptied on failure as well, so the keys of this run do not enter
                // the next one; the error then goes on to the outer handler.
                globals::LimpaClausulaIn(kChaveNFeAutorizadas);
                globals::LimpaClausulaIn(kChaveNotasSaida);
                throw;
            }
            globals::LimpaClausulaIn(kChaveNFeAutorizadas);
            globals::LimpaClausulaIn(kChaveNotasSaida);
        }
    } catch (const core::Error &e) {
        AdicionarMensagemLog(log, e.message(), Qt::red);
    }
}

bool devolucaoEntradaBoleto(db::Connection &c, double codigoEmpresa)
{
    // MAX without GROUP BY returns one row even when the company has no parameter row, and
    // COALESCE turns its null into 0.
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(DEVOLUCAO_ENTRADA_BOLETO), 0) FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                    db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float))
               .toInt() == 1;
}

void BoletosGerenciador::gerarNossoNumero(qint64 sequencialTitulo)
{
    db::Connection &c = Q_ParametrosPlugBoleto->connection();
    // A transaction is started only when none is open on the connection.
    const bool propria = !c.inTransaction();
    try {
        if (propria)
            c.startTransaction();
        c.execute(QStringLiteral("begin\n  korva_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :p_sequencial_titulo_receber);\nend;"),
                  db::Params{}.set(QStringLiteral("p_sequencial_titulo_receber"), sequencialTitulo, db::ParamType::Integer));
        // Committed title by title, so a failure on one does not undo the numbers already given to
        // the titles before it.
        if (c.inTransaction())
            c.commit();
    } catch (const core::Error &) {
        if (c.inTransaction())
            c.rollback();
    }
}

// The order of the steps is fixed: titles need their number before they are registered, and must
// be registered before they are consulted. The queries are closed and the lists emptied last,
// because imprimirBoletosPlugBoleto still reads them.
void BoletosGerenciador::enviarBoletosPlugBoleto()
{
    atualizarNotasPlugBoleto();
    atualizarParametrosPlugBoleto();
    if (!Q_ParametrosPlugBoleto->IsEmpty()) {
        Q_ParametrosPlugBoleto->First();
        const dataset::Field &nosso = Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"));
        // The first title stands for the whole set: when its number is null or a lone ".", the
        // routine is run for every title.
        if (nosso.IsNull() || nosso.AsString() == QLatin1String(".")) {
            for (Q_ParametrosPlugBoleto->First(); !Q_ParametrosPlugBoleto->Eof(); Q_ParametrosPlugBoleto->Next())
                gerarNossoNumero(Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger());
            // The rows in memory still hold the old numbers; the registration must see those the
            // database routine has just written.
            reabre(*Q_ParametrosPlugBoleto);
        }
    }
    edoc::IConsoleEdoc *log = m_janela.progresso();
    AdicionarMensagemLog(log, QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."), Qt::black);
    m_janela.cursorEspera(true);
    try {
        IncluirBoletosPlugBoleto(Q_ParametrosPlugBoleto->connection(), *Q_ParametrosPlugBoleto, *Q_Obs_Bancos, log);
    } catch (...) {
        // The wait cursor is taken back on failure too, before the error goes on to the caller.
        m_janela.cursorEspera(false);
        throw;
    }
    // Blocks the calling thread for 150 ms between the registration and the consultation.
    QThread::msleep(150);
    m_janela.cursorEspera(false);
    imprimirBoletosPlugBoleto();
    for (int chave : {kChaveNotasSaida, kChaveTitulos, kChaveTitulosConsulta, kChaveRomaneios})
        globals::LimpaClausulaIn(chave);
    fecharConsultasPlugBoleto();
}

void BoletosGerenciador::imprimirBoletosPlugBoleto()
{
    // Takes the titles from the rows still open from the registration, so it must run before
    // fecharConsultasPlugBoleto; with that query closed the list stays empty and nothing is
    // consulted.
    preencheChave(kChaveTitulosConsulta, *Q_ParametrosPlugBoleto, QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    reabre(*Q_SolicitaPlugBoleto);
    if (Q_SolicitaPlugBoleto->IsEmpty())
        return;
    ConsultarBoletosPlugBoleto(Q_SolicitaPlugBoleto->connection(), *Q_SolicitaPlugBoleto, QStringLiteral("GESTAO_VENDAS"), QString(),
                                   QStringLiteral("E-DOC"));
    // Goes back to the first row, wherever the consultation left the cursor. The query is ordered
    // by title, so of titles 510 and 498 it is 498 that is opened, whatever the order of their
    // invoices.
    Q_SolicitaPlugBoleto->First();
    m_janela.imprimeBoletoGerado(Q_SolicitaPlugBoleto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat());
}

void BoletosGerenciador::fecharConsultasPlugBoleto()
{
    // Q_Documentos_Financeiros is not among them: it serves the dialog route and is reopened
    // there.
    for (Query *q : {Q_SolicitaPlugBoleto, Q_ParametrosPlugBoleto, Q_NotasPlugBoleto, Q_NotaSaidaPlugBoleto, Q_Obs_Bancos})
        q->Close();
}

} // namespace korva::fiscal_services
