#include "edoc_server/core/EnvioNFe.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/SituacaoCTe.h"
#include "edoc_server/core/Tx2NFeServidor.h"
#include "platform/db/Connection.h"

#include <QUrl>

#include <vector>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;

namespace {

const QString CR = QStringLiteral("\r");

db::Params paramsNota(double idNota)
{
    return db::Params{}.set(QStringLiteral("ID"), idNota, db::ParamType::Float);
}


bool contemTexto(const QString &texto, const char *trecho)
{
    return texto.contains(QLatin1String(trecho));
}

// The fields of the batch answer and of the key consultation.
const char *const CamposLote = "nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario";
const char *const CamposChave = "nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc";

} // namespace

FormaEmissaoAtual formaEmissaoSelecionada(int item, const QString &texto, const QString &motivo)
{
    FormaEmissaoAtual f;
    f.motivo = motivo;
    if (item == 1) {
        f.nome = QStringLiteral("FS-DA");
        f.codigo = 5;
    } else if (texto == QLatin1String("SVC-AN")) {
        f.nome = texto;
        f.codigo = 6;
    } else if (texto == QLatin1String("SVC-RS")) {
        f.nome = texto;
        f.codigo = 7;
    } else if (texto == QLatin1String("EPEC")) {
        f.nome = texto;
        f.codigo = 4;
    }
    return f;
}

// --- an answer line

QString situacaoDaPalavra(const QString &palavra, const QString &descricaoRetorno, bool epec, const QString &aba)
{
    const QString p = palavra.trimmed().toUpper();
    const QString retorno = descricaoRetorno.toUpper();
    const bool autorizado = contemTexto(retorno, "AUTORIZADO");
    QString letra = palavra.trimmed();
    if (p == QLatin1String("ENCERRADA"))
        letra = QStringLiteral("E");
    else if (p == QLatin1String("AUTORIZADA"))
        letra = QStringLiteral("A");
    else if (p == QLatin1String("CANCELADA"))
        letra = QStringLiteral("C");
    else if (p == QLatin1String("DENEGADA"))
        letra = QStringLiteral("G");
    else if ((p == QLatin1String("REJEITADA") || p == QLatin1String("INUTILIZADA")) && !autorizado && !epec)
        letra = QStringLiteral("D");
    else if ((p == QLatin1String("REJEITADA") || p == QLatin1String("RECEBIDA")) && (autorizado || epec))
        letra = QStringLiteral("P");
    // Whatever the word: the authority still has the document.
    if (contemTexto(retorno, "INDEVIDO") || contemTexto(retorno, "EXISTE CT-E JA AUTORIZADO") || contemTexto(retorno, "LOTE EM PROCESSAMENTO") ||
        contemTexto(retorno, "DUPLICIDADE") || (aba == QLatin1String("MDFe") && contemTexto(retorno, "POSTERIOR A DATA/HORA")))
        letra = QStringLiteral("P");
    return letra;
}

bool registradoEmContingencia(const QString &modo, const QString &linha)
{
    // Only a contingency mode reads the line (which carries the processed XML): Normal reads nothing of it.
    if (modo != QLatin1String("FS-DA") && modo != QLatin1String("CONTINGENCIA") && modo != QLatin1String("DPEC") && modo != QLatin1String("EPEC"))
        return false;
    const QString l = linha.toUpper();
    if (modo == QLatin1String("FS-DA"))
        return contemTexto(l, "REGISTRADA") && contemTexto(l, "999");
    if (modo == QLatin1String("CONTINGENCIA"))
        return contemTexto(l, "REGISTRADA");
    if (modo == QLatin1String("DPEC"))
        return contemTexto(l, "DPEC") && contemTexto(l, "124") && contemTexto(l, "RECEBIDO");
    if (modo == QLatin1String("EPEC"))
        return contemTexto(l, "EPEC") && contemTexto(l, "124") && (contemTexto(l, "RECEBIDO") || contemTexto(l, "ENVIAD"));
    return false;
}

edoc::TRetornoManager lerRetornoManager(const QString &linha, double idDocumento, const QString &delimitador, const QString &aba,
                                        const std::function<QString(const QString &)> &descricao)
{
    edoc::TRetornoManager r;
    r.id_documento = idDocumento;
    try {
        QString resto = linha;
        // The next field; the last ones take the rest of the line when no delimiter follows.
        const auto campo = [&resto, &delimitador]() {
            const qsizetype i = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
            if (i < 0)
                return std::exchange(resto, QString());
            const QString valor = resto.left(i);
            resto = resto.mid(i + delimitador.size());
            return valor;
        };
        r.protocolo = campo();
        r.chaveAcesso = campo().trimmed();
        r.digitoChaveAcesso = r.chaveAcesso.right(1);
        r.formaEmissao = r.chaveAcesso.mid(34, 1);
        r.modeloDocumento = r.chaveAcesso.mid(20, 2);
        r.codigoRetorno = campo();
        r.descricaoRetorno = campo();
        const QString palavra = campo();
        r.eMailEnviado = campo();
        r.destinatariosEmail = campo();
        r.dataCancelamento = campo();
        r.dataAutorizacao = campo();
        r.numero_documento = campo();
        r.serie_documento = campo();
        r.protocoloCancelamento = campo();
        if (aba == QLatin1String("MDFe")) {
            r.dataEncerramento = campo();
            r.protocoloEncerramento = campo();
        }
        const bool ehCTe = aba == QLatin1String("CTe") || aba == QLatin1String("Viagem");
        if (!resto.trimmed().isEmpty())
            r.xmlDestinatario = extraiXmlCData(resto.trimmed(), ehCTe ? QStringLiteral("</cteProc>") : QStringLiteral("</nfeProc>"));
        r.EPEC = r.modeloDocumento == QLatin1String("55") && (linha.contains(QLatin1String(" EPEC ")) || r.formaEmissao == QLatin1String("4"));
        r.situacao = situacaoDaPalavra(palavra, r.descricaoRetorno, r.EPEC, aba);
        r.descricaoSituacao = aba == QLatin1String("NFSe") ? r.situacao : (descricao ? descricao(r.situacao) : QString());
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r") + e.message());
    }
    return r;
}

QString descricaoSituacao(db::Connection &c, const QString &letra)
{
    return c.scalar(QStringLiteral("SELECT KORVA_NFE.DESCRICAO_SITUACAO(:L, 'NF') FROM DUAL"), db::Params{{QStringLiteral("L"), letra}})
        .toString()
        .left(100);
}

void setarNFeDigitacao(db::Connection &c, double idNota)
{
    em::setarNFeDigitacaoGravada(c, idNota);
}

namespace {

const QString kProblemasDigitacao = QString::fromUtf8("Problemas ao setar a NFe em digitação\r");

// The rejection and the emission type back to normal go together: a failure of either leaves the invoice in P
// for the next resolve; a document the table keeps where it is keeps its emission type too.
edoc::ResultadoSituacao digitacaoNormal(db::Connection &c, double idNota)
{
    const edoc::ResultadoSituacao r = edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Digitacao);
    if (r)
        edoc_manager::formaEmissaoDaNota(c, idNota, 1, QString());
    return r;
}

// The same in the caller's open transaction, which commits it.
edoc::ResultadoSituacao setarNFeDigitacaoNormalNaTransacao(db::Connection &c, double idNota)
{
    edoc::ResultadoSituacao r;
    em::gravaNaTransacao(kProblemasDigitacao, [&] { r = digitacaoNormal(c, idNota); });
    return r;
}

} // namespace

edoc::ResultadoSituacao setarNFeDigitacaoNormal(db::Connection &c, double idNota)
{
    edoc::ResultadoSituacao r;
    gravaNaNota(c, kProblemasDigitacao, [&] { r = digitacaoNormal(c, idNota); });
    return r;
}

void validarRegraTransportadora(db::Connection &c, double idNota)
{
    try {
        // The rule only reads the invoice: called as it is, without a block of its own (and its savepoint). Each
        // caller runs it inside its own all-or-nothing work, which a failure here undoes.
        db::Params p;
        p.set(QStringLiteral("P_ID_NOTA"), idNota, db::ParamType::Float);
        c.call(QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA"), p);
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8("Problemas na Validação\r") + e.message());
    }
}

// --- the status and the mode

namespace internal {

QString codificaUrl(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString limpaStatus(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return t.trimmed();
}

// The text up to `marcador` (all of it without one).
QString ate(const QString &texto, const QString &marcador)
{
    const qsizetype i = texto.indexOf(marcador);
    return i < 0 ? texto : texto.left(i);
}

// The text after `marcador` and `pular` more characters (empty without the marker).
QString depois(const QString &texto, const QString &marcador, int pular)
{
    const qsizetype i = texto.indexOf(marcador);
    return i < 0 ? QString() : texto.mid(i + marcador.size() + pular);
}

} // namespace internal

using namespace internal;

StatusServico validarStatus(const QString &resposta)
{
    QString t = resposta;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t = t.trimmed();
    StatusServico s;
    t = depois(t, QStringLiteral("AMBIENTE="), 0);
    s.ambiente = limpaStatus(ate(t, QStringLiteral("MODOATUAL")));
    t = depois(t, QStringLiteral("MODOATUAL="), 0);
    s.modo = limpaStatus(ate(t, QStringLiteral("SCAN=")));
    t = depois(t, QStringLiteral("SCAN="), 4);
    s.scan = limpaStatus(ate(t, QStringLiteral("NORMAL=")));
    t = depois(t, QStringLiteral("NORMAL="), 4);
    s.sefaz = limpaStatus(ate(t, QString::fromUtf8("[Estatística]")));
    return s;
}

int itemModoDaPalavra(const QString &palavra)
{
    const QString p = palavra.trimmed().toUpper();
    if (p == QLatin1String("NORMAL"))
        return 0;
    if (p == QLatin1String("FSDA") || p == QLatin1String("FS"))
        return 1;
    if (p == QLatin1String("SVCAN") || p == QLatin1String("SVCRS"))
        return 2;
    if (p == QLatin1String("EPEC"))
        return 3;
    return -1;
}

QString palavraModoServidor(const QString &nome)
{
    if (nome == QLatin1String("FS-DA"))
        return QStringLiteral("FSDA");
    if (nome == QLatin1String("SVC-AN"))
        return QStringLiteral("SVCAN");
    if (nome == QLatin1String("SVC-RS"))
        return QStringLiteral("SVCRS");
    return nome;
}

QString validarModo(const QString &resposta, const QString &delimitador)
{
    const qsizetype i = delimitador.isEmpty() ? -1 : resposta.indexOf(delimitador);
    return (i < 0 ? resposta : resposta.mid(i + delimitador.size())).trimmed();
}

QString mensagemModoAlterado(const QString &nome)
{
    if (nome.toUpper() != QLatin1String("NORMAL"))
        return QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência ") + nome + CR +
               QString::fromUtf8("Informe o Motivo da Contingência.");
    return QString::fromUtf8("Modo de Emissão alterado com sucesso para ") + nome;
}

// --- the sends

EnvioNFe::EnvioNFe(db::Connection &c, em::ClienteManager &cliente, FormaEmissaoAtual modo, em::ContextoTx2NFe contexto, Log log)
    : m_c(c), m_cliente(cliente), m_modo(std::move(modo)), m_contexto(std::move(contexto)), m_log(std::move(log))
{
    if (!m_contexto.log)
        m_contexto.log = [this](const QString &texto, bool erro) { this->log(texto, erro ? QColor(Qt::red) : QColor(Qt::black)); };
}

void EnvioNFe::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

QString EnvioNFe::descricao(const QString &letra)
{
    auto it = m_descricoes.find(letra);
    if (it == m_descricoes.end())
        it = m_descricoes.insert(letra, descricaoSituacao(m_c, letra));
    return *it;
}

QString EnvioNFe::numeroDe(double idNota) const
{
    return m_numeros.value(qint64(idNota));
}

LinhaLog EnvioNFe::linhaDe(const edoc::TRetornoManager &r, double idNota) const
{
    const QString numero = r.numero_documento.trimmed().isEmpty() ? numeroDe(idNota) : r.numero_documento.trimmed();
    return exibirRetornoNFe(r, QStringLiteral("NFe"), numero);
}

void EnvioNFe::exibe(const edoc::TRetornoManager &r, double idNota)
{
    const LinhaLog l = linhaDe(r, idNota);
    log(l.texto, l.cor);
}

QString EnvioNFe::caminhoConsultaLote(qint64 lote)
{
    return QStringLiteral("nfe/consulta?Campos=%1&Visao=TspdNFe&Filtro=lote=%2").arg(QLatin1String(CamposLote)).arg(lote);
}

QString EnvioNFe::caminhoConsultaChave(const QString &chave)
{
    return QStringLiteral("nfe/consulta?limite=1&Campos=%1&Filtro=chave=%2").arg(QLatin1String(CamposChave), chave);
}

bool EnvioNFe::numeracaoAutomatica()
{
    const QString config = m_cliente.get(QStringLiteral("nfe/modo?GetConfig=1"));
    em::validaException(config, m_cliente.delimitador());
    return valorConfiguracao(config, QStringLiteral("NumeroAutomatico")).trimmed() == QLatin1String("1");
}

edoc::TRetornoManager EnvioNFe::enviarLoteNFe(QList<em::NFeSelecionada> &selecao, bool abaOrdemCompra)
{
    if (numeracaoAutomatica())
        throw RecusaOperacao(QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      automática ativa no "
                                               "ManagerEdoc."),
                             false);
    if (abaOrdemCompra) {
        const bool entrada = std::any_of(selecao.cbegin(), selecao.cend(), [](const em::NFeSelecionada &n) { return n.tipoDocumento == 0; });
        const bool devolucao = std::any_of(selecao.cbegin(), selecao.cend(), [](const em::NFeSelecionada &n) { return n.tipoDocumento == 1; });
        if (entrada && devolucao)
            throw RecusaOperacao(QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!"), true);
    }
    log(QStringLiteral("Montando lote de envio NFe..."));
    QStringList lote;
    const qint64 numeroLote = em::proximoNumeroLoteNFe(m_c, lote);
    lote << QStringLiteral("Formato=tx2");
    // The intent first, committed before the post: whatever happens to the request, the next resolve finds every
    // invoice of the batch in P. Only while it is as the selection showed it: another console may have sent it
    // meanwhile. All the batch's invoices in one transaction, committed once before the post, each behind a
    // savepoint of its own with its reservation, emission type, carrier rule and stored text: one that fails on
    // the way is left as it was (a payment code not yet in force puts it back in typing, as the builder does), the
    // invoices before it are committed reserved and the send stops. The log of the invoices follows the commit.
    QList<em::NFeSelecionada> noLote;
    struct Lida
    {
        em::NFeSelecionada *nota;
        QString situacao;
        int formaEmissao;
    };
    std::vector<Lida> lidas; // the selection's invoices the transaction changed, as they were read
    QList<LinhaLog> linhasMontagem;
    const auto desfazSelecao = [&lidas](std::size_t desde) {
        for (std::size_t k = desde; k < lidas.size(); ++k) {
            lidas[k].nota->situacao = lidas[k].situacao;
            lidas[k].nota->formaEmissao = lidas[k].formaEmissao;
        }
        lidas.resize(std::min(desde, lidas.size()));
    };
    // Commits what the transaction holds and logs it; a commit that fails leaves every invoice as it was read.
    const auto confirma = [&](db::Transaction &transacao) {
        try {
            transacao.commit();
        } catch (...) {
            desfazSelecao(0);
            throw;
        }
        for (const LinhaLog &l : linhasMontagem)
            log(l.texto, l.cor);
        linhasMontagem.clear();
    };
    {
        db::Transaction transacao(m_c);
        for (em::NFeSelecionada &n : selecao) {
            std::exception_ptr foraDeVigencia;
            edoc::TNFe documento;
            bool reservada = false;
            lidas.push_back({&n, n.situacao, n.formaEmissao});
            try {
                m_c.allOrNothing([&] {
                    if (const edoc::ResultadoSituacao reserva = em::reservarNFeNaTransacao(m_c, double(n.idNotaFiscal), n.situacao); !reserva) {
                        linhasMontagem << LinhaLog{reserva.aviso, QColor(Qt::red)};
                        return;
                    }
                    reservada = true;
                    n.situacao = QStringLiteral("P");
                    if (n.formaEmissao == 1 && m_modo.codigo != 1) {
                        em::gravarFormaEmissaoNFe(m_c, double(n.idNotaFiscal), m_modo.codigo, m_modo.motivo);
                        n.formaEmissao = m_modo.codigo;
                    }
                    validarRegraTransportadora(m_c, double(n.idNotaFiscal));
                    const db::ResultSet numeracao =
                        m_c.query(QStringLiteral("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                                  paramsNota(double(n.idNotaFiscal)));
                    if (!numeracao.isEmpty()) {
                        n.numeroDocumento = numeracao.value(0, 0).toString();
                        n.serie = numeracao.value(0, 1).toString();
                        n.chaveAcesso = numeracao.value(0, 2).toString();
                    }
                    documento.id_nota = int(n.idNotaFiscal);
                    documento.descricaoFormaEmissao = m_modo.nome;
                    try {
                        edoc_server::montarTx2NFe(m_c, documento, m_contexto);
                    } catch (const em::PagamentoForaDeVigencia &) {
                        foraDeVigencia = std::current_exception(); // back in typing, as the builder left it: kept
                    }
                });
            } catch (...) {
                // Undone behind its savepoint; the invoices before it are kept.
                desfazSelecao(lidas.size() - 1);
                confirma(transacao);
                throw;
            }
            if (foraDeVigencia) {
                confirma(transacao);
                std::rethrow_exception(foraDeVigencia);
            }
            if (!reservada) {
                lidas.pop_back();
                continue;
            }
            n.chaveAcesso = documento.chave_acesso;
            m_numeros.insert(n.idNotaFiscal, n.numeroDocumento);
            lote << documento.NFe;
            noLote << n;
            linhasMontagem << LinhaLog{QStringLiteral("NFe ") + n.numeroDocumento + QStringLiteral(" adicionado ao lote."), QColor(Qt::black)};
        }
        confirma(transacao);
    }
    if (noLote.isEmpty())
        return edoc::TRetornoManager();
    const QString resposta = postaLote(lote, numeroLote, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
    // The answers with what each needs from the server first (its XML, the withdrawal of a rejected one), then all
    // recorded in one transaction: one that fails to record is logged and left as it was, the others are kept. The log follows the commit. The EPEC documents to send again go after it.
    struct Resposta
    {
        edoc::TRetornoManager retorno;
        QString xml;
    };
    std::vector<Resposta> respostas;
    edoc::TRetornoManager ultimo;
    for (const QString &linha : resposta.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString chave = linha.section(m_cliente.delimitador(), 1, 1).trimmed();
        const auto n = std::find_if(noLote.cbegin(), noLote.cend(), [&chave](const em::NFeSelecionada &s) { return s.chaveAcesso == chave; });
        if (chave.isEmpty() || n == noLote.cend())
            continue;
        ultimo = processarRetornoManager(double(n->idNotaFiscal), chave, false, linha);
        try {
            QString xml = prepararRetorno(ultimo);
            respostas.push_back({ultimo, std::move(xml)});
        } catch (const core::Error &e) {
            log(e.message(), Qt::red);
        }
    }
    QList<LinhaLog> linhas;
    std::vector<const edoc::TRetornoManager *> reenvios;
    const auto grava = [&](const Resposta &r) {
        QList<LinhaLog> daResposta;
        const bool reenviar = gravarRetorno(r.retorno, r.xml, daResposta);
        linhas << daResposta << linhaDe(r.retorno, r.retorno.id_documento);
        if (reenviar)
            reenvios.push_back(&r.retorno);
    };
    db::Transaction transacao(m_c);
    // Almost always every answer records: all of them behind one savepoint. When one fails, they are all undone and
    // recorded again, each behind its own, so that only the one that fails is left as it was.
    bool todas = false;
    try {
        m_c.allOrNothing([&] {
            for (const Resposta &r : respostas)
                grava(r);
        });
        todas = true;
    } catch (const core::Error &) {
        linhas.clear();
        reenvios.clear();
    }
    if (!todas) {
        for (const Resposta &r : respostas) {
            try {
                QList<LinhaLog> daResposta;
                bool reenviar = false;
                m_c.allOrNothing([&] { reenviar = gravarRetorno(r.retorno, r.xml, daResposta); });
                linhas << daResposta << linhaDe(r.retorno, r.retorno.id_documento);
                if (reenviar)
                    reenvios.push_back(&r.retorno);
            } catch (const core::Error &e) {
                linhas << LinhaLog{e.message(), QColor(Qt::red)};
            }
        }
    }
    transacao.commit();
    for (const LinhaLog &l : linhas)
        log(l.texto, l.cor);
    for (const edoc::TRetornoManager *r : reenvios)
        reenviarEpec(*r);
    return ultimo;
}

QString EnvioNFe::postaLote(const QStringList &lote, qint64 numeroLote, const QString &passo)
{
    log(passo);
    em::validaException(m_cliente.post(QStringLiteral("nfe/envia"), {QStringLiteral("arquivo=") + codificaUrl(lote.join(QStringLiteral("\r\n")))}),
                        m_cliente.delimitador());
    log(QStringLiteral("Processando retorno..."));
    const QString resposta = m_cliente.get(caminhoConsultaLote(numeroLote));
    em::validaException(resposta, m_cliente.delimitador());
    return resposta;
}

edoc::TRetornoManager EnvioNFe::processarRetornoManager(double idNota, const QString &chave, bool consultarNovamente, const QString &linha)
{
    try {
        const bool registrado = registradoEmContingencia(m_modo.nome, linha);
        edoc::TRetornoManager r = consultarNovamente
                                      ? consultarNFe(chave, idNota)
                                      : lerRetornoManager(linha, idNota, m_cliente.delimitador(), QStringLiteral("NFe"),
                                                          [this](const QString &l) { return descricao(l); });
        r.id_documento = idNota;
        if (r.EPEC && r.codigoRetorno.trimmed() == QLatin1String("468"))
            r.descricaoRetorno += CR + QString::fromUtf8("Por Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize a "
                                                         "Trasmissão da NFe Novamente.");
        if (registrado)
            marcarRegistradoEmContingencia(r, m_modo.nome);
        return r;
    } catch (const core::Error &e) {
        throw core::Exception(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r") + e.message());
    }
}

QString EnvioNFe::xmlAutorizado(const edoc::TRetornoManager &r)
{
    QString xml = r.xmlDestinatario;
    if (xml.isEmpty()) {
        // An error answer is raised: the authorisation waits in P for its XML (the next resolve stores both) rather
        // than being stored without it.
        xml = m_cliente.get(QStringLiteral("nfe/xml?ChaveNota=") + r.chaveAcesso);
        em::validaException(xml, m_cliente.delimitador());
    }
    // Nor is it stored with a document that is not the NF-e of its key as the national schema writes it.
    if (const QString problema = problemaXmlAutorizado(xml, QStringLiteral("nfeProc"), r.chaveAcesso); !problema.isEmpty())
        throw core::Exception(problema);
    return xml;
}

QString EnvioNFe::prepararRetorno(const edoc::TRetornoManager &r)
{
    if (r.situacao == QLatin1String("A"))
        // The XML is fetched before anything is written: the authorisation is stored with it, or not at all. A late
        // answer for an NF-e that holds its processed document stores nothing of it: neither fetched nor checked.
        return edoc::XmlGravavel(m_c, edoc::DocumentoNFe, r.id_documento, "ARQUIVO_NFE", "nfeProc") ? xmlAutorizado(r) : QString();
    if (r.situacao == QLatin1String("C"))
        // Cancelled at the server: the whole cancellation with its XML, as "Cancela" records it.
        return consultarXmlCancelamentoNFe(m_cliente, r.chaveAcesso);
    // Withdrawn from the server only when it goes back to typing here.
    if (r.situacao == QLatin1String("D") && edoc::PodeGravarSituacao(m_c, edoc::DocumentoNFe, r.id_documento, edoc::SituacaoDocumento::Digitacao))
        descartarNFe(r.chaveAcesso);
    return QString();
}

bool EnvioNFe::gravarRetorno(const edoc::TRetornoManager &r, const QString &xml, QList<LinhaLog> &linhas)
{
    const double id = r.id_documento;
    // An answer the document's situation does not admit (a late duplicate or rejection of an authorised NF-e)
    // leaves it as it is, with a line that says so.
    const auto mantida = [&linhas](const edoc::ResultadoSituacao &g) {
        if (!g)
            linhas << LinhaLog{g.aviso, QColor(Qt::red)};
        return !g;
    };
    if (r.situacao == QLatin1String("A")) {
        mantida(em::setarNFeAutorizadaNaTransacao(m_c, id, r.dataAutorizacao, r.protocolo, xml));
    } else if (r.situacao == QLatin1String("G")) {
        mantida(em::setarNFeDenegadaNaTransacao(m_c, id));
    } else if (r.situacao == QLatin1String("C")) {
        mantida(em::setarNFeCanceladaNaTransacao(m_c, id, r.protocoloCancelamento, r.dataCancelamento, xml));
    } else if (r.situacao == QLatin1String("P")) {
        if (mantida(em::setarNFeProcessamentoNaTransacao(m_c, id)))
            return false;
        validarRegraTransportadora(m_c, id);
        return r.EPEC;
    } else if (r.situacao == QLatin1String("D")) {
        mantida(setarNFeDigitacaoNormalNaTransacao(m_c, id));
    }
    return false;
}

void EnvioNFe::reenviarEpec(const edoc::TRetornoManager &r)
{
    descartarNFe(r.chaveAcesso);
    reenviarNFeIgnorandoModo(r.id_documento, r.chaveAcesso);
}

void EnvioNFe::tratarRetornoNFe(edoc::TRetornoManager &r, bool reenvioPermitido)
{
    const QString xml = prepararRetorno(r);
    QList<LinhaLog> linhas;
    db::Transaction transacao(m_c);
    const bool reenviar = gravarRetorno(r, xml, linhas);
    transacao.commit();
    for (const LinhaLog &l : linhas)
        log(l.texto, l.cor);
    if (reenviar && reenvioPermitido)
        reenviarEpec(r);
}

edoc::TRetornoManager EnvioNFe::reenviarNFeIgnorandoModo(double idNota, const QString &chave)
{
    log(QStringLiteral("Envio NFe..."));
    QStringList lote;
    const qint64 numeroLote = em::proximoNumeroLoteNFe(m_c, lote);
    lote << QStringLiteral("Formato=tx2");
    setarNFeProcessamento(m_c, idNota);
    edoc::TNFe documento;
    documento.id_nota = int(idNota);
    documento.descricaoFormaEmissao = m_modo.nome;
    edoc_server::montarTx2NFe(m_c, documento, m_contexto);
    lote << documento.NFe << QStringLiteral("ignorarmodo=true");
    const QString resposta = postaLote(lote, numeroLote, QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"));
    edoc::TRetornoManager r = processarRetornoManager(idNota, chave, false, resposta.section(QStringLiteral("\r\n"), 0, 0));
    tratarRetornoNFe(r, false);
    exibe(r, idNota);
    return r;
}

edoc::TRetornoManager EnvioNFe::consultarNFe(const QString &chave, double idNota)
{
    const QString resposta = m_cliente.get(caminhoConsultaChave(chave));
    // An error answer is the server's error, never a document line.
    em::validaException(resposta, m_cliente.delimitador());
    return lerRetornoManager(resposta.section(QStringLiteral("\r\n"), 0, 0), idNota, m_cliente.delimitador(), QStringLiteral("NFe"),
                             [this](const QString &l) { return descricao(l); });
}

void EnvioNFe::descartarNFe(const QString &chave)
{
    try {
        em::validaException(m_cliente.post(QStringLiteral("nfe/descarta"), {QStringLiteral("chaveNota=") + codificaUrl(chave)}), m_cliente.delimitador());
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!") + e.message());
    }
}

edoc::TRetornoManager EnvioNFe::resolverNFe(double idNota, const QString &chave, const QString &numero)
{
    edoc::TRetornoManager r;
    if (!numero.isEmpty())
        m_numeros.insert(qint64(idNota), numero);
    try {
        log(QStringLiteral("Consultando NFe ..."));
        r = consultarNFe(chave, idNota);
        static const QStringList Pendentes = {QStringLiteral("P"), QString(), QStringLiteral("REGISTRADA"), QStringLiteral("ENVIADA"),
                                              QStringLiteral("RECEBIDA")};
        if (Pendentes.contains(r.situacao.trimmed())) {
            log(QString::fromUtf8("Setando parâmetros ..."));
            log(QStringLiteral("Resolvendo NFe..."));
            // A request that did not reach the server or got no answer (a time-out, a dropped connection) says
            // nothing of the document, which the authority may be authorising: it stays in P, nothing withdrawn.
            const QString resposta = m_cliente.post(QStringLiteral("nfe/resolve"), {QStringLiteral("chaveNota=") + codificaUrl(chave)});
            try {
                em::validaException(resposta, m_cliente.delimitador());
            } catch (const core::Error &e) {
                const QString texto = e.message();
                // The server does not know the document, or cannot sign: nothing to withdraw there.
                if (!texto.contains(QLatin1String("EspdManNFeHandleNotFoundException")) && !texto.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO"))) {
                    descartarNFe(chave);
                    setarFormaEmissaoNFe(m_c, idNota, 1, QString());
                }
                setarNFeDigitacao(m_c, idNota);
                throw;
            }
            r = processarRetornoManager(idNota, chave, true, QString());
        }
        log(QStringLiteral("Processando retorno..."));
        tratarRetornoNFe(r, true);
        exibe(r, idNota);
    } catch (const core::Error &e) {
        log(e.message(), Qt::red);
    } catch (const std::exception &e) {
        log(QString::fromUtf8(e.what()), Qt::red);
    }
    return r;
}

void EnvioNFe::resolverNFes(const QList<em::NFeSelecionada> &selecao, const std::function<void()> &aoPassar)
{
    for (const em::NFeSelecionada &n : selecao) {
        // Out of processing, only its pending Supplier Pay step brought it here: the hooks after the resolve repeat it.
        if (n.situacao.trimmed() != QLatin1String("P"))
            continue;
        if (aoPassar)
            aoPassar();
        if (!n.chaveAcesso.trimmed().isEmpty()) {
            resolverNFe(double(n.idNotaFiscal), n.chaveAcesso.trimmed(), n.numeroDocumento);
        } else {
            log(QStringLiteral("Resolvendo NFe..."));
            setarNFeDigitacao(m_c, double(n.idNotaFiscal));
            log(QStringLiteral("NFe Resolvida!!"));
        }
        log(QString());
    }
}

} // namespace korva::edoc_server
