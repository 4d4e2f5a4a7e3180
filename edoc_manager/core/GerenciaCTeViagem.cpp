/*
 * Composes the queries behind the CT-e lists and applies the rules around them: emission modes,
 * contingency by state, button marking and the warning about unauthorised NF-e. The lists share
 * fragments for the initial mark, the mode name and the insurance, so these columns mean the same
 * in each. Several queries take their ids from KORVA.CLAUSULA_IN, which must be filled in the same
 * session before they run. Only marcacaoCTeSelecionados and notasNaoAutorizadasDosCTe use a
 * connection; the rest return text or values for the caller to use.
 */
#include "edoc_manager/core/GerenciaCTeViagem.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::edoc_manager {

namespace {

// This table feeds the public list, the search by name and the CASE built by nomeModo, so a new
// row reaches all three; ModosCTeDoEstado writes its names separately. nomeModo puts the names in
// SQL quotes without escaping, so they must not contain an apostrophe.
const ModoEmissaoCTe kModosCTe[] = {{"Normal", 1, "moNormal"}, {"FS-DA", 5, "moFSDA"}, {"SVC-RS", 7, "moSVCRS"},
                                    {"SVC-SP", 8, "moSVCSP"},  {"EPEC", 2, "moEPEC"},   {"NFF", 3, "moNFF"}};

// No state appears in both lists, so the order in which ContingenciaSvcCTe searches them does not
// affect its answer.
const char *const kEstadosSvcSP[] = {"AP", "PE", "RR", "SP", "PR", "MG"};
const char *const kEstadosSvcRS[] = {"AC", "AL", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "PA", "PB",
                                     "PI", "RJ", "RN", "RO", "SC", "SE", "TO", "MT", "MS", "RS"};

QString chaveLista(int chave)
{
    // The result is already in parentheses and goes straight after IN. The session test keeps
    // apart the lists other sessions store under the same key; an empty list matches no row.
    return QStringLiteral("(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)").arg(chave);
}

// The mode's name of a FORMA_EMISSAO column.
QString nomeModo(const QString &coluna)
{
    // Grows into CASE C.FORMA_EMISSAO WHEN 1 THEN 'Normal' WHEN 5 THEN 'FS-DA' and so on. A null
    // or a code outside the table falls to ELSE and gives an empty name.
    QString sql = QStringLiteral("CASE ") + coluna;
    for (const ModoEmissaoCTe &m : kModosCTe)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(m.codigo).arg(QLatin1String(m.nome));
    return sql + QStringLiteral(" ELSE '' END");
}

QString situacaoAverbacao(const QString &coluna)
{
    // A CT-e without an insurance row has a null here, which also falls to the empty ELSE.
    return QStringLiteral("CASE %1 WHEN 'A' THEN 'Aut' WHEN 'P' THEN 'Proc' WHEN 'C' THEN 'Canc' ELSE '' END").arg(coluna);
}

// The carrier's first insurance row of a CT-e.
QString seguroDoCTe(const QString &cte)
{
    // Joining on the single lowest id keeps one list row per CT-e: with matching insurance rows 20
    // and 35, only 20 is joined. The LEFT JOIN keeps a CT-e that has none.
    return QStringLiteral("LEFT JOIN KORVA_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (SELECT MIN(S1.ID_CTE_SEGURO) FROM KORVA_FIS.CTE_SEGURO S1 "
                          "WHERE S1.ID_CTE = %1.ID_CTE AND S1.RESPONSAVEL_SEGURO = 4)")
        .arg(cte);
}

QString selecaoInicial()
{
    // Expects the aliases C for the CT-e and K for its category. A CT-e without a category counts
    // as not manual through the COALESCE, so in situation D it starts marked, while one of a
    // manual category starts at 0.
    return QStringLiteral("CASE WHEN C.SITUACAO IN ('P', 'D') AND COALESCE(K.DOCUMENTO_MANUAL, 0) = 0 THEN 1 ELSE 0 END AS SEL");
}

} // namespace

std::span<const ModoEmissaoCTe> ModosEmissaoCTe()
{
    // The span points at the static table, so it stays valid for the whole run and the caller owns
    // nothing.
    return kModosCTe;
}

std::optional<ModoEmissaoCTe> ModoEmissaoCTePorNome(const QString &nome)
{
    // Case and outer spaces are ignored, so " epec " finds the mode with code 2.
    const QString n = nome.trimmed().toUpper();
    for (const ModoEmissaoCTe &m : kModosCTe)
        if (n == QString::fromLatin1(m.nome).toUpper())
            return m;
    return std::nullopt;
}

QString ContingenciaSvcCTe(const QString &uf)
{
    // An unknown or empty state gets an empty string, which ModosCTeDoEstado takes as having no
    // SVC mode.
    const QString u = uf.trimmed().toUpper();
    for (const char *e : kEstadosSvcSP)
        if (u == QLatin1String(e))
            return QStringLiteral("SVC-SP");
    for (const char *e : kEstadosSvcRS)
        if (u == QLatin1String(e))
            return QStringLiteral("SVC-RS");
    return QString();
}

ListaModosCTe ModosCTeDoEstado(const QString &uf)
{
    ListaModosCTe lista;
    // The order of insertion is the order of the list. For SP it becomes Normal, FS-DA, SVC-SP,
    // EPEC, NFF, with the label "Situação SVC-SP"; an unknown state gets the four other names and
    // no label set.
    lista.nomes = {QStringLiteral("Normal"), QStringLiteral("FS-DA")};
    const QString svc = ContingenciaSvcCTe(uf);
    if (!svc.isEmpty()) {
        lista.nomes << svc;
        lista.rotuloScan = QString::fromUtf8("Situação ") + svc;
    }
    lista.nomes << QStringLiteral("EPEC") << QStringLiteral("NFF");
    return lista;
}

QString SQLCTeGerenciados()
{
    // Some values come out under two names, such as ID_CTE as ID_NOTA_FISCAL and the situation's
    // name as both SITUACAO_NOTA and SITUACAO_DOCUMENTO; keep each pair equal. All fragments go
    // into a single arg call, so their text is not searched again for place markers.
    return QStringLiteral(
               "SELECT %1, C.ID_CTE, C.ID_CTE AS ID_NOTA_FISCAL, C.NUMERO_DOCUMENTO, C.SERIE, C.ESPECIE, C.DATA_EMISSAO, C.CHAVE_ACESSO, "
               "C.SITUACAO, %2 AS SITUACAO_NOTA, %2 AS SITUACAO_DOCUMENTO, C.TIPO_CTE, "
               "CASE C.TIPO_CTE WHEN 0 THEN 'Normal' WHEN 1 THEN 'Complemento de Valores' WHEN 2 THEN 'Anulação de Valores' "
               "WHEN 3 THEN 'Substitutivo' ELSE '' END AS DESCRICAO_TIPO_CTE, C.FORMA_EMISSAO, %3 AS MODO, C.NUMERO_PROTOCOLO, "
               "C.DATA_AUTORIZACAO, C.NUMERO_PROTOCOLO_CANCELAMENTO, C.DATA_CANCELAMENTO, C.FECHADO, C.ID_CATEGORIA_CTE, C.CODIGO_EMPRESA, "
               "C.ID_ENTIDADE_EMITENTE, E.CPF_CNPJ AS CNPJ, E.NOME, COALESCE(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) AS VALOR_PREST_SERVICO_TOTAL, "
               "COALESCE(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) AS VALOR_PRESTACAO_SERVICO_TOTAL, S.NUMERO_AVERBACAO, "
               "%4 AS SITUACAO_AVERBACAO, '' AS LINHA_DIGITAVEL, COALESCE(C.CTE_IMPORTADO_TERCEIRO, 0) AS CTE_IMPORTADO_TERCEIRO, "
               "COALESCE(K.DOCUMENTO_MANUAL, 0) AS DOCUMENTO_MANUAL "
               "FROM KORVA_FIS.CTE C LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE_EMITENTE "
               "LEFT JOIN KORVA_FIS.CATEGORIA_CTE K ON K.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE %5 "
               "WHERE C.ID_CTE IN %6 AND C.FECHADO = 1 ORDER BY C.NUMERO_DOCUMENTO")
        .arg(selecaoInicial(), SQLNomeSituacao(QStringLiteral("C.SITUACAO")), nomeModo(QStringLiteral("C.FORMA_EMISSAO")),
             situacaoAverbacao(QStringLiteral("S.SITUACAO_AVERBACAO")), seguroDoCTe(QStringLiteral("C")), chaveLista(ChaveCTeGerenciar));
}

namespace {

// One part of a trip list: the CT-e reached through `ligacao` (the trip order row P of trip V), `filtro` the rows kept.
QString parteListaViagem(const QString &ligacao, const QString &filtro)
{
    // `filtro` may refer to C, P, V and E, since all are joined before the WHERE. The emitter is
    // an inner join here, unlike in SQLCTeGerenciados, so a CT-e without one is absent from trip
    // lists.
    return QStringLiteral(
               "SELECT %1, '57' AS MODELO_DOCUMENTO_FISCAL, C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO, C.SITUACAO, %2 AS SITUACAO_DOCUMENTO, "
               "C.ID_CATEGORIA_CTE, C.DESTINATARIO_ID_ENTIDADE, D.NOME AS DESTINATARIO_RAZAO_SOCIAL, C.DATA_EMISSAO, C.VALOR_TOTAL_CARGA, "
               "COALESCE(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) AS VALOR_PRESTACAO_SERVICO_TOTAL, C.USUARIO_CRIACAO, C.FORMA_EMISSAO, "
               "E.CPF_CNPJ AS CNPJ, C.CODIGO_EMPRESA, %3 AS MODO, C.ID_CTE, C.ID_CTE AS ID_NOTA_FISCAL, V.ID_CTE_VIAGEM, "
               "COALESCE(K.DOCUMENTO_MANUAL, 0) AS DOCUMENTO_MANUAL, S.NUMERO_AVERBACAO, %4 AS SITUACAO_AVERBACAO, C.CHAVE_ACESSO, C.FECHADO "
               "FROM KORVA_FIS.CTE C JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO P ON %5 "
               "JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = P.ID_CTE_VIAGEM "
               "JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE_EMITENTE "
               "LEFT JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE "
               "LEFT JOIN KORVA_FIS.CATEGORIA_CTE K ON K.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE %6 "
               "WHERE C.FECHADO = 1 AND %7")
        .arg(selecaoInicial(), SQLNomeSituacao(QStringLiteral("C.SITUACAO")), nomeModo(QStringLiteral("C.FORMA_EMISSAO")),
             situacaoAverbacao(QStringLiteral("S.SITUACAO_AVERBACAO")), ligacao, seguroDoCTe(QStringLiteral("C")), filtro);
}

// The trip orders' CT-e kept by `filtro`: those the order links (the CT-e's ID_CTE_VIAGEM_PEDIDO) and those an order
// names that no order links; by species, series and number.
QString sqlListaViagem(const QString &filtro)
{
    // The NOT EXISTS keeps a CT-e whose own order link resolves out of the second part. Sorting is
    // by position because it applies to the whole union: 3, 4 and 5 are ESPECIE, SERIE and
    // NUMERO_DOCUMENTO, and a column inserted before them would shift the order.
    return parteListaViagem(QStringLiteral("P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO"), filtro) + QStringLiteral(" UNION ") +
           parteListaViagem(QStringLiteral("P.ID_CTE = C.ID_CTE"),
                            filtro + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.CTE_VIAGEM_PEDIDO P2 WHERE P2.ID_CTE_VIAGEM_PEDIDO = "
                                                    "C.ID_CTE_VIAGEM_PEDIDO)")) +
           QStringLiteral(" ORDER BY 3, 4, 5");
}

} // namespace

// Comparing CNPJ rather than entity ids lets two entity rows with the same CNPJ count as one
// emitter.
QString SQLViagemGerenciada()
{
    // Only the CT-e of the trip's own emitter (by CNPJ).
    return sqlListaViagem(QStringLiteral("V.ID_CTE_VIAGEM IN %1 AND EXISTS (SELECT 1 FROM KORVA_VEN.ENTIDADE VE WHERE VE.ID_ENTIDADE = V.ID_EMITENTE "
                                      "AND VE.CPF_CNPJ = E.CPF_CNPJ)")
                           .arg(chaveLista(ChaveViagensGerenciar)));
}

// Reaches the trip orders through their outgoing notes instead of a session list. The caller must
// bind :SEQUENCIAL_ROMANEIO, which appears twice in the text because the filter is repeated in
// both parts of the union.
QString SQLViagemCteNfe()
{
    return sqlListaViagem(QStringLiteral("P.SEQUENCIAL_NOTA_SAIDA IN (SELECT NS.SEQUENCIAL_NOTA_SAIDA FROM KORVA_MAT.NOTA_SAIDA NS "
                                      "WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"));
}

MarcacaoCTe regraMarcacaoCTe(const QString &especie, bool emitidoForaSistema)
{
    MarcacaoCTe m;
    const QString e = especie.trimmed();
    // The comparison is case-sensitive: "CTe" enables all buttons, "CT" only printing, and
    // anything else, "CTE" or empty included, none. The cancel flag does not depend on the
    // species.
    m.botoes = e == QLatin1String("CTe") ? BotoesMarcacaoCTe::Todos : e == QLatin1String("CT") ? BotoesMarcacaoCTe::SoImpressao : BotoesMarcacaoCTe::Nenhum;
    m.cancela = emitidoForaSistema;
    return m;
}

MarcacaoCTe marcacaoCTeSelecionados(db::Connection &c)
{
    // The sort order decides the outcome, because only the last row is used: if the last CT-e by
    // date, series and number is a "CT", the whole selection is limited to printing.
    const db::ResultSet r = c.query(QStringLiteral("SELECT C.ESPECIE, COALESCE(K.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) FROM KORVA_FIS.CTE C "
                                                   "LEFT JOIN KORVA_FIS.CATEGORIA_CTE K ON K.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE "
                                                   "WHERE C.ID_CTE IN %1 ORDER BY C.DATA_EMISSAO, C.SERIE, C.NUMERO_DOCUMENTO")
                                        .arg(chaveLista(ChaveSelecao)));
    // An empty selection takes the path of an unknown species: no buttons and no cancelling.
    if (r.isEmpty())
        return regraMarcacaoCTe(QString(), false);
    const int ultima = r.rowCount() - 1;
    return regraMarcacaoCTe(r.value(ultima, 0).toString(), r.value(ultima, 1).toInt() == 1);
}

ModoCTe lerModoCTe(const QString &resposta)
{
    // Without the FSDA marker the defaults of ModoCTe are returned and the environment is not
    // read.
    ModoCTe m;
    const QString r = resposta.toUpper();
    if (!r.contains(QLatin1String("MODOOPERACAO=FSDA")))
        return m;
    m.contingencia = true;
    const qsizetype i = r.indexOf(QLatin1String("AMBIENTE="));
    // "AMBIENTE=" is nine characters long, so i + 9 is the digit after it.
    // "ModoOperacao=FSDA;Ambiente=2" gives "2" and Homologação; any other character, or no such
    // field, gives Produção.
    const QString digito = i < 0 ? QString() : r.mid(i + 9, 1);
    m.ambiente = digito == QLatin1String("2") ? QString::fromUtf8("Homologação") : QString::fromUtf8("Produção");
    return m;
}

// An NF-e with a null situation counts as not authorised, since the COALESCE turns it into a blank
// that differs from 'A'. The join accepts either link between order and CT-e, and DISTINCT merges
// a pair reached through several orders.
QString notasNaoAutorizadasDosCTe(db::Connection &c, const QList<double> &idsCte)
{
    // An empty list would produce IN (), which is not valid SQL.
    if (idsCte.isEmpty())
        return QString();
    QStringList ids;
    // Going through qint64 prints all the digits; a double such as 1234567 would come out as
    // 1.23457e+06.
    for (double id : idsCte)
        ids << QString::number(qint64(id));
    // The ids are the selection's own numbers, never the user's text.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT DISTINCT C.NUMERO_DOCUMENTO, N.NUMERO_DOCUMENTO FROM KORVA_FIS.CTE C "
                       "JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO P ON P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR P.ID_CTE = C.ID_CTE "
                       "JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = P.SEQUENCIAL_NOTA_SAIDA "
                       "JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL "
                       "WHERE C.ID_CTE IN (%1) AND COALESCE(N.SITUACAO, ' ') <> 'A' ORDER BY 1, 2")
            .arg(ids.join(QLatin1Char(','))));
    QStringList lista;
    // Each row becomes one pair, joined like "CTe 120 - NFe 4501,CTe 120 - NFe 4502"; the result
    // is empty when every linked note is authorised.
    for (int i = 0; i < r.rowCount(); ++i)
        lista << QStringLiteral("CTe ") + r.value(i, 0).toString().trimmed() + QStringLiteral(" - NFe ") + r.value(i, 1).toString().trimmed();
    return lista.join(QLatin1Char(','));
}

QString avisoCTeComNFeNaoAutorizada(const QString &pares)
{
    // An empty `pares` still yields the full warning, so testing for it is left to the caller.
    // Lines are separated by a lone carriage return.
    return QString::fromUtf8("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!") + QLatin1Char('\r') +
           QStringLiteral("Verifique: ") + QLatin1Char('\r') + pares;
}

} // namespace korva::edoc_manager
