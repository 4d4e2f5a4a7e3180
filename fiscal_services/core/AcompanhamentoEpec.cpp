#include "fiscal_services/core/AcompanhamentoEpec.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

#include <QDateTime>
#include <QUrl>

namespace korva::fiscal_services {

using edoc_manager::ClienteManager;

namespace {

const QColor Preto(Qt::black);
const QColor Vermelho(Qt::red);
const QColor Verde(0, 128, 0);

// The statement's text, so that the one who reads the database's log finds where it came from.
const QString SqlNotas = QStringLiteral(
    "/*9038*/ SELECT CASE WHEN NF.SITUACAO IN ('P', 'D', 'R') THEN 1 ELSE 0 END AS SEL, "
    "COALESCE(M.CODIGO, '55') AS MODELO, NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, "
    "SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) AS SITUACAO_NOTA, "
    "SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) AS MODO, "
    "NF.CATEGORIA, NF.ID_ENTIDADE_DEST, ENT.CODIGO_ENTIDADE AS CODIGO_ENTIDADE_DEST, ENT.NOME AS NOME_DEST, "
    "NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL, "
    "COALESCE(NF.USUARIO_CRIACAO, '') || ' ' || COALESCE(SUBSTR(KORVA.FORMATA_DATA_HORA(NF.DATA_CRIACAO), 1, 10), '') AS CRIACAO, "
    "NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO, "
    "NF.PESO_BRUTO, ENT.NOME AS RAZAO, "
    "SUM(CASE WHEN NF.SITUACAO IN ('R', 'P') THEN 1 ELSE 0 END) OVER () AS QTD_ERROS, "
    "SUM(CASE WHEN NF.SITUACAO = 'A' THEN 1 ELSE 0 END) OVER () AS QTD_AUTORIZADOS, "
    "COUNT(*) OVER () AS QTD_TOTAL "
    "FROM KORVA_NFE.NOTA_FISCAL NF "
    "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
    "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
    "WHERE (NF.FORMA_EMISSAO = 4 AND NF.SITUACAO IN ('P', 'R')) "
    "OR NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 2) "
    "ORDER BY NF.NUMERO_DOCUMENTO");

// The source items of an invoice by its origin (an 'FE' invoice has both species and descriptions).
const QString SqlItensOrigem = QStringLiteral(
    "SELECT 1 AS ORDEM, I.ID_ITEM_SAIDA_PRODUTO AS ITEM FROM KORVA_VEN.ITEM_SAIDA_PRODUTO I "
    "WHERE :ORIGEM = 'F' AND I.SEQUENCIAL_NOTA_SAIDA = :SEQ "
    "UNION ALL SELECT 2, I.SEQUENCIAL_ITEM_NOTA_SERVICO FROM KORVA_MAT.ITEM_NOTA_SERVICO I "
    "WHERE :ORIGEM = 'A' AND I.SEQUENCIAL_NOTA_SAIDA = :SEQ "
    "UNION ALL SELECT 3, I.SEQUENCIAL_ITEM_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA I "
    "WHERE :ORIGEM = 'ES' AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 4, I.ID_ITEM_ESPECIE_NOTA FROM KORVA_PEC.ITEM_ESPECIE_NOTA I "
    "WHERE :ORIGEM IN ('FEA', 'FE') AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 5, I.ID_ITEM_DESCRICAO_NOTA FROM KORVA_PEC.ITEM_DESCRICAO_NOTA I "
    "WHERE :ORIGEM IN ('FEM', 'FE') AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 6, I.ID_DEVOLUCAO_CLIENTE_ITEM FROM KORVA_VEN.DEVOLUCAO_CLIENTE_ITEM I "
    "JOIN KORVA_VEN.DEVOLUCAO_CLIENTE_NOTA N ON N.ID_DEVOLUCAO_CLIENTE_NOTA = I.ID_DEVOLUCAO_CLIENTE_NOTA "
    "JOIN KORVA_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = N.ID_DEVOLUCAO_CLIENTE "
    "WHERE :ORIGEM = 'DS' AND D.SEQUENCIAL_NOTA_ENTRADA = :SEQ "
    "UNION ALL SELECT 7, I.ID_ITEM_NOTA_DEVOLUCAO FROM KORVA_PEC.ITEM_NOTA_DEVOLUCAO I "
    "JOIN KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO E ON E.ID_ENTRADA_NOTA_DEVOLUCAO = I.ID_ENTRADA_NOTA_DEVOLUCAO "
    "JOIN KORVA_MAT.NOTA_DEVOLUCAO D ON D.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO "
    "WHERE :ORIGEM = 'DE' AND D.SEQUENCIAL_NOTA_SAIDA = :SEQ "
    "ORDER BY 1, 2");

const QString CamposConsulta = QStringLiteral(
    "nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc");

// Runs work that commits at once: in a transaction of its own when none is open, else in the caller's.
template <typename F>
void gravaJa(db::Connection &c, F &&trabalho)
{
    const bool propria = !c.inTransaction();
    if (propria)
        c.startTransaction();
    try {
        trabalho();
        if (propria)
            c.commit();
    } catch (...) {
        if (propria && c.inTransaction())
            c.rollback();
        throw;
    }
}

db::Params id(int idNotaFiscal)
{
    return db::Params{}.set(QStringLiteral("ID"), idNotaFiscal, db::ParamType::Integer);
}

void setarNFeDigitacao(db::Connection &c, int idNota)
{
    gravaJa(c, [&] { edoc_manager::setarNFeDigitacao(c, idNota); });
}

void setarFormaEmissaoNormal(db::Connection &c, int idNota)
{
    gravaJa(c, [&] {
        db::Params p;
        p.set(QStringLiteral("P_ID_NOTA"), idNota, db::ParamType::Float);
        p.set(QStringLiteral("P_FORMA_EMISSAO"), edoc_manager::FormaEmissaoNormal, db::ParamType::Integer);
        p.set(QStringLiteral("P_JUSTIFICATIVA"), QString(), db::ParamType::String);
        c.call(QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO"), p);
    });
}

QString consultaNFe(ClienteManager &cliente, const QString &chave)
{
    return cliente.get(QStringLiteral("nfe/consulta?limite=1&Campos=") + CamposConsulta + QStringLiteral("&Filtro=chave=") + chave);
}

void descartarNFe(ClienteManager &cliente, const QString &chave)
{
    try {
        const QString resposta = cliente.post(QStringLiteral("nfe/descarta"),
                                              {QStringLiteral("chaveNota=") + QString::fromLatin1(QUrl::toPercentEncoding(chave))});
        edoc_manager::validaException(resposta, cliente.delimitador());
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!") + e.message());
    }
}

// The server's date and time ("dd/MM/yyyy HH:mm:ss"); invalid when empty or otherwise written.
QDateTime dataHoraServidor(const QString &texto)
{
    return QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void gravaRetorno(db::Connection &c, ClienteManager &cliente, const RetornoResolveEpec &r)
{
    const QString &s = r.situacao;
    if (s == u"A") {
        try {
            gravaJa(c, [&] {
                db::Params p = id(r.idNotaFiscal);
                p.set(QStringLiteral("DATA"), dataHoraServidor(r.dataAutorizacao), db::ParamType::DateTime);
                p.set(QStringLiteral("PROT"), r.protocolo, db::ParamType::String);
                c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_AUTORIZACAO = :DATA, "
                                         "NUMERO_PROTOCOLO = :PROT WHERE ID_NOTA_FISCAL = :ID"),
                          p);
            });
        } catch (const core::Error &e) {
            throw core::Exception(QStringLiteral("Problemas ao setar a NFe para Autorizada\r") + e.message());
        }
        QString xml = cliente.get(QStringLiteral("nfe/xml?ChaveNota=") + r.chaveAcesso);
        if (edoc_manager::validaExceptionSemRetornarExcecao(xml))
            xml = QStringLiteral("  ");
        gravaJa(c, [&] {
            db::Params p = id(r.idNotaFiscal);
            p.set(QStringLiteral("XML"), xml, db::ParamType::String);
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :XML WHERE ID_NOTA_FISCAL = :ID"), p);
        });
    } else if (s == u"P") {
        gravaJa(c, [&] {
            db::Params p = id(r.idNotaFiscal);
            p.set(QStringLiteral("USUARIO"), c.user().trimmed(), db::ParamType::String);
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = :USUARIO "
                                     "WHERE ID_NOTA_FISCAL = :ID"),
                      p);
        });
    } else if (s == u"D") {
        descartarNFe(cliente, r.chaveAcesso);
        try {
            setarNFeDigitacao(c, r.idNotaFiscal);
        } catch (const core::Error &e) {
            throw core::Exception(QStringLiteral("Problemas ao setar a NFe em digitação\r") + e.message());
        }
        setarFormaEmissaoNormal(c, r.idNotaFiscal);
    } else if (s == u"C" || s == u"G") {
        gravaJa(c, [&] {
            db::Params p = id(r.idNotaFiscal);
            p.set(QStringLiteral("S"), s, db::ParamType::String);
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = :S WHERE ID_NOTA_FISCAL = :ID"), p);
        });
    }
}

void exibeRetorno(const RetornoResolveEpec &r, const LogEpec &log)
{
    const QString inicio = QStringLiteral("NFe: ") + r.numeroDocumento + QStringLiteral(" : ");
    if (r.situacao == u"A" || r.situacao == u"C")
        log(inicio + r.descricaoRetorno, Verde);
    else if (r.situacao == u"P" || r.situacao == u"D" || r.situacao == u"G")
        log(inicio + QStringLiteral("Código ") + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno, Vermelho);
    else
        log(inicio + QStringLiteral("Código ") + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno, Preto);
}

bool aindaEmAberto(const QString &situacao)
{
    return situacao.isEmpty() || situacao == u"P" || situacao == u"REGISTRADA" || situacao == u"ENVIADA" || situacao == u"RECEBIDA";
}

RetornoResolveEpec resolveUma(db::Connection &c, ClienteManager &cliente, const NotaResolve &nota, const LogEpec &log)
{
    const QString &d = cliente.delimitador();
    log(QStringLiteral("Consultando NFe ..."), Preto);
    RetornoResolveEpec r = leLinhaConsultaNFe(consultaNFe(cliente, nota.chaveAcesso), d, nota.idNotaFiscal);
    if (aindaEmAberto(r.situacao)) {
        log(QStringLiteral("Setando parâmetros ..."), Preto);
        log(QStringLiteral("Resolvendo NFe..."), Preto);
        try {
            const QString resposta = cliente.post(QStringLiteral("nfe/resolve"), {QStringLiteral("chaveNota=")
                                                                                      + QString::fromLatin1(QUrl::toPercentEncoding(nota.chaveAcesso))});
            edoc_manager::validaException(resposta, d);
        } catch (const core::Error &e) {
            // Unless the server does not know the document or its certificate expired, it is discarded
            // there and goes back to normal emission; in every case it goes back to keying.
            if (!e.message().contains(u"EspdManNFeHandleNotFoundException") && !e.message().toUpper().contains(u"CERTIFICADO VENCIDO")) {
                descartarNFe(cliente, nota.chaveAcesso);
                setarFormaEmissaoNormal(c, nota.idNotaFiscal);
            }
            setarNFeDigitacao(c, nota.idNotaFiscal);
            throw;
        }
        r = leLinhaConsultaNFe(consultaNFe(cliente, nota.chaveAcesso), d, nota.idNotaFiscal);
    }
    if (r.chaveAcesso.isEmpty())
        r.chaveAcesso = nota.chaveAcesso;
    if (r.numeroDocumento.isEmpty())
        r.numeroDocumento = nota.numeroDocumento.toString();
    log(QStringLiteral("Processando retorno..."), Preto);
    gravaRetorno(c, cliente, r);
    exibeRetorno(r, log);
    return r;
}

} // namespace

QString sqlNotasContingenciaEpec()
{
    return SqlNotas;
}

ListaContingenciaEpec leNotasContingenciaEpec(db::Connection &conexao)
{
    ListaContingenciaEpec lista;
    const db::ResultSet linhas = conexao.query(SqlNotas);
    lista.notas.reserve(size_t(linhas.rowCount()));
    for (int i = 0; i < linhas.rowCount(); ++i) {
        const auto v = [&](const char *coluna) { return linhas.value(i, QString::fromLatin1(coluna)); };
        NotaContingenciaEpec n;
        n.sel = v("SEL").toInt();
        n.modelo = v("MODELO").toString();
        n.especie = v("ESPECIE").toString();
        n.serie = v("SERIE").toString();
        n.numeroDocumento = v("NUMERO_DOCUMENTO");
        n.situacaoNota = v("SITUACAO_NOTA").toString();
        n.modo = v("MODO").toString();
        n.categoria = v("CATEGORIA");
        n.idEntidadeDest = v("ID_ENTIDADE_DEST");
        n.codigoEntidadeDest = v("CODIGO_ENTIDADE_DEST");
        n.nomeDest = v("NOME_DEST").toString();
        n.dataEmissao = v("DATA_EMISSAO").toDate();
        n.dataSaidaEntrada = v("DATA_SAIDA_ENTRADA").toDate();
        n.valorTotal = v("VALOR_TOTAL").toDouble();
        n.criacao = v("CRIACAO").toString();
        n.idNotaFiscal = v("ID_NOTA_FISCAL").toInt();
        n.chaveAcesso = v("CHAVE_ACESSO").toString();
        n.situacao = v("SITUACAO").toString();
        n.codigoEmpresa = v("CODIGO_EMPRESA");
        n.tipoDocumento = v("TIPO_DOCUMENTO");
        n.formaEmissao = v("FORMA_EMISSAO");
        n.pesoBruto = v("PESO_BRUTO");
        n.razao = v("RAZAO").toString();
        lista.qtdErros = v("QTD_ERROS").toInt();
        lista.qtdAutorizados = v("QTD_AUTORIZADOS").toInt();
        lista.qtdTotal = v("QTD_TOTAL").toInt();
        lista.notas.push_back(std::move(n));
    }
    return lista;
}

QString textoDocumentosEnviados(int qtdEnvio, int qtdTotal)
{
    return QString::number(qtdEnvio) + QStringLiteral(" / ") + QString::number(qtdTotal);
}

void RegeraNFe(db::Connection &conexao, int idNotaFiscal)
{
    const db::ResultSet nota = conexao.query(
        QStringLiteral("SELECT SEQUENCIAL_NOTA, ORIGEM FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :P_ID_NOTA_FISCAL"),
        db::Params{}.set(QStringLiteral("P_ID_NOTA_FISCAL"), idNotaFiscal, db::ParamType::Integer));
    if (nota.isEmpty())
        throw core::Exception(QStringLiteral("A NFe %1 não foi encontrada para ser regerada.").arg(idNotaFiscal));
    const QVariant sequencial = nota.value(0, QStringLiteral("SEQUENCIAL_NOTA"));
    const QString origem = nota.value(0, QStringLiteral("ORIGEM")).toString();
    const auto chama = [&](const QString &rotina, const QVariant &chave) {
        db::Params p;
        if (rotina.endsWith(u"GERAR_NFE"))
            p.set(QStringLiteral("P_SEQUENCIAL"), chave, db::ParamType::Float);
        else
            p.set(QStringLiteral("P_ITEM"), chave, db::ParamType::Float);
        p.set(QStringLiteral("P_ORIGEM"), origem, db::ParamType::String);
        p.set(QStringLiteral("P_TIPO"), 1, db::ParamType::Integer);
        conexao.call(rotina, p);
    };
    const bool propria = !conexao.inTransaction();
    if (propria)
        conexao.startTransaction();
    db::Params vazio;
    try {
        conexao.call(QStringLiteral("KORVA.PKG_RPL.ENABLE_REPLICATION_MODE"), vazio);
        chama(QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.GERAR_NFE"), sequencial);
        const db::ResultSet itens = conexao.query(SqlItensOrigem, db::Params{}
                                                                      .set(QStringLiteral("ORIGEM"), origem, db::ParamType::String)
                                                                      .set(QStringLiteral("SEQ"), sequencial, db::ParamType::Float));
        for (int i = 0; i < itens.rowCount(); ++i)
            chama(QStringLiteral("KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"), itens.value(i, QStringLiteral("ITEM")));
        if (propria)
            conexao.commit();
        conexao.call(QStringLiteral("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE"), vazio);
    } catch (const core::Error &e) {
        try {
            conexao.call(QStringLiteral("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE"), vazio);
        } catch (const core::Error &) {
            // The error that stopped the rebuild is the one to report.
        }
        if (propria && conexao.inTransaction())
            conexao.rollback();
        throw core::Exception(e.message());
    }
}

QString letraSituacaoNFe(const QString &palavra, const QString &descricaoRetorno, bool epec)
{
    const QString p = palavra.trimmed().toUpper();
    QString letra = palavra.trimmed();
    const bool autorizado = descricaoRetorno.contains(u"AUTORIZADO");
    if (p == u"ENCERRADA")
        letra = QStringLiteral("E");
    else if (p == u"AUTORIZADA")
        letra = QStringLiteral("A");
    else if (p == u"CANCELADA")
        letra = QStringLiteral("C");
    else if (p == u"DENEGADA")
        letra = QStringLiteral("G");
    else if ((p == u"REJEITADA" || p == u"INUTILIZADA") && !autorizado && !epec)
        letra = QStringLiteral("D");
    else if ((p == u"REJEITADA" || p == u"RECEBIDA") && (autorizado || epec))
        letra = QStringLiteral("P");
    const QString motivo = descricaoRetorno.toUpper();
    if (motivo.contains(u"INDEVIDO") || motivo.contains(u"EXISTE CT-E JA AUTORIZADO") || motivo.contains(u"LOTE EM PROCESSAMENTO")
        || motivo.contains(u"DUPLICIDADE"))
        letra = QStringLiteral("P");
    return letra;
}

RetornoResolveEpec leLinhaConsultaNFe(const QString &linha, const QString &delimitador, int idNotaFiscal)
{
    RetornoResolveEpec r;
    r.idNotaFiscal = idNotaFiscal;
    const QStringList campos = linha.trimmed().split(delimitador.isEmpty() ? QStringLiteral("|") : delimitador);
    const auto campo = [&](int posicao) { return posicao <= campos.size() ? campos.at(posicao - 1).trimmed() : QString(); };
    r.protocolo = campo(1);
    r.chaveAcesso = campo(2);
    r.codigoRetorno = campo(3);
    r.descricaoRetorno = campo(4);
    r.dataAutorizacao = campo(9);
    r.numeroDocumento = campo(10);
    const QString modelo = r.chaveAcesso.mid(20, 2);
    r.epec = modelo == u"55" && (linha.contains(u" EPEC ") || r.chaveAcesso.mid(34, 1) == u"4");
    r.situacao = letraSituacaoNFe(campo(5), r.descricaoRetorno, r.epec);
    if (r.epec && r.codigoRetorno == u"468") {
        r.descricaoRetorno += QStringLiteral("\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize a "
                                             "Trasmissão da NFe Novamente.");
    }
    return r;
}

bool resolveNFeServidor(db::Connection &conexao, ClienteManager &cliente, int formaEmissao, const std::vector<NotaResolve> &notas,
                        const LogEpec &log, std::vector<RetornoResolveEpec> *retornos, const std::function<void()> &aoPassar)
{
    if (formaEmissao != edoc_manager::FormaEmissaoNormal && formaEmissao != 3) {
        core::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), core::mtWarning, core::mbOK);
        return false;
    }
    for (const NotaResolve &nota : notas) {
        if (aoPassar)
            aoPassar();
        RetornoResolveEpec r;
        r.idNotaFiscal = nota.idNotaFiscal;
        r.chaveAcesso = nota.chaveAcesso;
        try {
            if (nota.chaveAcesso.trimmed().isEmpty()) {
                log(QStringLiteral("Resolvendo NFe..."), Preto);
                setarNFeDigitacao(conexao, nota.idNotaFiscal);
                r.situacao = QStringLiteral("D");
                log(QStringLiteral("NFe Resolvida!!"), Preto);
            } else {
                r = resolveUma(conexao, cliente, nota, log);
            }
        } catch (const core::Error &e) {
            r.erro = e.message();
            log(e.message(), Vermelho);
        }
        log(QString(), Preto);
        if (retornos)
            retornos->push_back(r);
    }
    return true;
}

bool TransmiteSelecao(db::Connection &conexao, ClienteManager &cliente, int formaEmissao, const std::vector<NotaResolve> &selecionadas,
                      bool regenerar, const LogEpec &log, const std::function<void()> &limpaLog, const std::function<void()> &aoPassar,
                      std::vector<RetornoResolveEpec> *retornos)
{
    globals::LimpaClausulaIn(ClausulaSelecionadasGerenciador);
    globals::LimpaClausulaIn(ClausulaTitulosBoleto);
    for (const NotaResolve &nota : selecionadas) {
        if (regenerar)
            RegeraNFe(conexao, nota.idNotaFiscal);
        globals::InsereClausulaIn(ClausulaSelecionadasGerenciador, nota.idNotaFiscal);
        globals::InsereClausulaIn(ClausulaEnviadasEpec, nota.idNotaFiscal);
    }
    if (limpaLog)
        limpaLog();
    log(QStringLiteral("Aguarde o processamento em vermelho"), Vermelho);
    const bool feito = resolveNFeServidor(conexao, cliente, formaEmissao, selecionadas, log, retornos, aoPassar);
    log(QStringLiteral("Processo Concluído"), Preto);
    return feito;
}

} // namespace korva::fiscal_services
