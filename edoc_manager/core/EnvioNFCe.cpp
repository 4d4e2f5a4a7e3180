#include "edoc_manager/core/EnvioNFCe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/EnvioNFCeComum.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_manager/core/GravaNaNota.h"
#include "edoc_manager/core/MensagemManager.h"
#include "globals/U_Strings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QUrl>

namespace korva::edoc_manager {

namespace em = korva::edoc_manager;

using namespace nfce_comum;

namespace {

QString familia(TTipoEnvioNFCe tipo)
{
    return tipo == TTipoEnvioNFCe::teNFCE ? QStringLiteral("nfce") : QStringLiteral("nfe");
}

QString palavraDocumento(TTipoEnvioNFCe tipo)
{
    return tipo == TTipoEnvioNFCe::teNFCE ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

// Upper case of the letters a to z only, as the server's texts are compared.
QString maiusculasAscii(const QString &t)
{
    QString out = t;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}


// The coupon's situation by the transition table (edoc/core/GravacaoSituacao.h), committed.
edoc::ResultadoSituacao situacaoCupom(db::Connection &c, double id, edoc::SituacaoDocumento para, const QString &abertura)
{
    edoc::ResultadoSituacao r;
    gravaNaNota(c, abertura, [&] { r = edoc::GravaSituacao(c, edoc::DocumentoNFCe, id, para); });
    return r;
}

// Whether a failure came from the request itself (no answer, a time-out, an HTTP error) rather than from an
// answer of the server.
class FalhaTransporte : public core::Exception
{
public:
    using core::Exception::Exception;
};

template <typename F>
QString pedido(F &&requisicao)
{
    try {
        return requisicao();
    } catch (const core::Error &e) {
        throw FalhaTransporte(e.message());
    }
}

// The send stopped before anything was posted, its reason already logged.
struct SemEnvio
{
};

// A consultation the server answered with its error says nothing of the coupon: raised as such, never read as
// a coupon's line (whose empty situation would put the coupon back in typing).
QString consulta(em::ClienteManager &cliente, const QString &caminho)
{
    const QString resposta = pedido([&] { return cliente.get(caminho); });
    if (em::validaExceptionSemRetornarExcecao(resposta)) {
        try {
            em::validaException(resposta, cliente.delimitador());
        } catch (const core::Error &e) {
            throw FalhaTransporte(e.message());
        }
        throw FalhaTransporte(resposta);
    }
    return resposta;
}

} // namespace

// --- the tape

QString FitaCupom::conteudo() const
{
    return textos().join(QLatin1Char('\n'));
}

QStringList FitaCupom::textos() const
{
    QStringList t;
    for (const Linha &l : m_linhas)
        t << l.texto;
    return t;
}

// --- readers

TStatusNFCe ValidarStatusNFCe(const QString &retorno, int modoAnterior)
{
    TStatusNFCe s;
    s.Modo = modoAnterior;
    QString t = retorno;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t = t.trimmed();
    const auto limpo = [](QString v) { return v.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed(); };
    const auto antes = [&](const QString &texto, const char *marcador) {
        const qsizetype k = texto.indexOf(QString::fromUtf8(marcador));
        return k < 0 ? QString() : limpo(texto.left(k));
    };
    // Each removal takes the text through the marker's position plus a fixed count, as the status readers of
    // the point of sale always did (a missing marker takes that count from the start).
    const auto remove = [&](const char *marcador, int extra) {
        const qsizetype k = t.indexOf(QLatin1String(marcador));
        t.remove(0, qMin<qsizetype>(t.size(), k + 1 + extra));
    };
    remove("AMBIENTE=", 8);
    s.Ambiente = antes(t, "MODOATUAL");
    remove("MODOATUAL=", 9);
    const QString modo = antes(t, "NORMAL=");
    if (modo == QLatin1String("Normal"))
        s.Modo = 0;
    else if (modo == QLatin1String("FSDA") || modo == QLatin1String("FS"))
        s.Modo = 1;
    else if (modo == QLatin1String("DPEC"))
        s.Modo = 2;
    else if (modo == QLatin1String("SCAN"))
        s.Modo = 3;
    remove("SCAN=", 8);
    s.SitScan = antes(t, "NORMAL=");
    remove("NORMAL=", 10);
    s.SitSefaz = antes(t, "[Estatística]");
    return s;
}

QString descricaoSituacaoNFCe(const QString &letra)
{
    static const QHash<QString, QString> descricoes{{QStringLiteral("D"), QString::fromUtf8("Em Digitação")},
                                                    {QStringLiteral("P"), QStringLiteral("Processamento")},
                                                    {QStringLiteral("A"), QStringLiteral("Autorizada")},
                                                    {QStringLiteral("C"), QStringLiteral("Cancelada")},
                                                    {QStringLiteral("G"), QStringLiteral("Denegada")},
                                                    {QStringLiteral("I"), QStringLiteral("Inutilizada")},
                                                    {QStringLiteral("R"), QString::fromUtf8("Em Digitação")}};
    return descricoes.value(letra, letra);
}

edoc::TRetornoManager lerRetornoNFCe(const QString &resposta, double idCupom, const QString &delimitador)
{
    edoc::TRetornoManager r;
    r.id_documento = idCupom;
    QString resto = resposta.section(QLatin1String("\r\n"), 0, 0);
    const auto campo = [&](bool restoSemDelimitador) {
        const qsizetype k = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
        if (k < 0) {
            const QString tudo = restoSemDelimitador ? resto : QString();
            if (restoSemDelimitador)
                resto.clear();
            return tudo;
        }
        const QString v = resto.left(k);
        resto.remove(0, k + delimitador.size());
        return v;
    };
    r.protocolo = campo(false);
    r.chaveAcesso = campo(false);
    r.digitoChaveAcesso = r.chaveAcesso.right(1);
    r.codigoRetorno = campo(false);
    r.descricaoRetorno = campo(false);
    r.situacao = campo(false);
    r.eMailEnviado = campo(false);
    r.destinatariosEmail = campo(false);
    r.dataCancelamento = campo(false);
    r.dataAutorizacao = campo(false);
    r.numero_documento = campo(false);
    r.serie_documento = campo(true);
    r.protocoloCancelamento = campo(true);
    if (!resto.trimmed().isEmpty())
        r.xmlDestinatario = resto;

    const QString palavra = r.situacao.toUpper();
    if (palavra == QLatin1String("AUTORIZADA"))
        r.situacao = QStringLiteral("A");
    else if (palavra == QLatin1String("CANCELADA"))
        r.situacao = QStringLiteral("C");
    else if (palavra == QLatin1String("DENEGADA"))
        r.situacao = QStringLiteral("G");
    else if (palavra == QLatin1String("REJEITADA") || palavra == QLatin1String("INUTILIZADA"))
        r.situacao = QStringLiteral("D");
    // Whatever the word: texts that say the authority still has the coupon.
    const QString texto = maiusculasAscii(r.descricaoRetorno);
    bool emProcessamento = false;
    for (const char *t : {"INDEVIDO", "EXISTE NFe JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE", "INVALIDCONTENTTYPE", "OPERATION TIMED OUT",
                          "NAO CONSTA NA BASE DE DADOS DA SEFAZ", "NÃO CONSTA NA BASE DE DADOS DA SEFAZ", "ENVIADA", "ENVIADO"})
        if (texto.contains(maiusculasAscii(QString::fromUtf8(t)))) {
            emProcessamento = true;
            break;
        }
    if (emProcessamento)
        r.situacao = QStringLiteral("P");
    else if (texto.contains(QLatin1String("NULL")) && !(r.situacao == QLatin1String("A") || r.situacao == QLatin1String("C") || r.situacao == QLatin1String("G")))
        r.situacao = QStringLiteral("P");
    if (!r.situacao.isEmpty())
        r.descricaoSituacao = descricaoSituacaoNFCe(r.situacao);
    return r;
}

edoc::TRetornoManager lerRetornoCancelamentoNFCe(const QString &resposta, const QString &delimitador)
{
    edoc::TRetornoManager r;
    r.retorno_completo = resposta;
    r.protocolo = resposta.section(delimitador, 0, 0);
    r.protocoloCancelamento = r.protocolo;
    r.codigoRetorno = resposta.section(delimitador, 1, 1);
    r.descricaoRetorno = resposta.section(delimitador, 2);
    return r;
}

bool rejeicaoInutilizacaoNFCe(const QString &resposta, const QString &delimitador)
{
    // 102 is the authority's "voiding accepted": any other code is a refusal.
    const QString t = resposta.toUpper();
    return t.contains(QLatin1String("EXCEPTION")) || t.contains(QLatin1String("REJEICAO")) ||
           resposta.section(delimitador, 1, 1).trimmed() != QLatin1String("102");
}

// --- the operations

EnvioNFCe::EnvioNFCe(db::Connection &pdv, em::ClienteManager &cliente) : m_pdv(pdv), m_cliente(cliente) {}

QString EnvioNFCe::delimitador() const
{
    return m_cliente.delimitador();
}

void EnvioNFCe::aviso(const QString &texto) const
{
    if (avisos)
        avisos(texto);
}

void EnvioNFCe::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double sequencialPdv, TOrigemEnvio_Log origem)
{
    m_tipoConexao = tipoConexao;
    em::ParametrosClienteManager login;
    if (tipoConexao == TTipoConexao::tcDBE) {
        m_parametros = em::leParametrosNFCe(m_pdv, empresa, sequencialPdv);
        if (!m_parametros.encontrado)
            return;
        login.host = m_parametros.host;
        login.porta = m_parametros.porta;
        login.grupo = m_parametros.grupo;
        login.usuario = m_parametros.usuario;
        login.senha = m_parametros.senha;
        login.delimitador = m_parametros.delimitador;
        login.cnpj = m_parametros.cnpj;
    } else {
        login = em::leParametrosClienteManager(m_pdv, empresa);
        if (login.host.isNull() && login.porta.isNull() && login.grupo.isNull() && login.usuario.isNull())
            return;
    }
    m_cliente.configura(login);
    m_origem = origem;
}

void EnvioNFCe::RegistrarLogNFCe(const QString &ocorrencia, FitaCupom *fita, double idCupom)
{
    const bool gravar = ocorrencia == QLatin1String("Gravar");
    if ((m_origem == TOrigemEnvio_Log::oePDV || m_origem == TOrigemEnvio_Log::oeThreadEnvio || gravar) && idCupom > 0) {
        try {
            db::Params p = porCupom(idCupom);
            if (fita) {
                QString conteudo = fita->conteudo();
                if (m_origem == TOrigemEnvio_Log::oeGerenciadoreDOC && gravar)
                    conteudo = m_pdv.scalar(QStringLiteral("SELECT LOG_OPERACAO_VENDA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), p).toString() +
                               conteudo;
                p.set(QStringLiteral("P_LOG"), conteudo, db::ParamType::String);
                m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET LOG_OPERACAO_VENDA = :P_LOG WHERE ID_CUPOM = :P_ID_CUPOM"), p);
            } else {
                p.set(QStringLiteral("P_LOG"), ocorrencia, db::ParamType::String);
                m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET LOG_OPERACAO_ENVIO = :P_LOG WHERE ID_CUPOM = :P_ID_CUPOM"), p);
            }
        } catch (const core::Error &e) {
            throw core::Exception(QStringLiteral("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") + e.message());
        }
    }
    if (fita && !gravar)
        fita->adiciona(QStringLiteral("   ") + ocorrencia);
}

void EnvioNFCe::registra(const QString &texto, FitaCupom *fita, double idCupom, const QColor &cor, bool negrito)
{
    if (fita)
        fita->setCor(cor, negrito);
    // An exception of the manager reaches the tape as what it means and what to do, the manager's own text
    // after it; each line of the message a line of the tape, at the indentation of the first.
    const QString mensagem = mensagemDoManager(texto);
    if (!fita || mensagem == texto) {
        RegistrarLogNFCe(mensagem, fita, idCupom);
    } else {
        qsizetype brancos = 0;
        while (brancos < texto.size() && texto[brancos].isSpace())
            ++brancos;
        const QString recuo = texto.left(brancos);
        const QStringList linhas = mensagem.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < linhas.size(); ++i)
            RegistrarLogNFCe(i == 0 ? linhas[i] : recuo + linhas[i], fita, idCupom);
    }
    if (fita)
        fita->setCor(Qt::black, false);
}

QStringList EnvioNFCe::motivosContingenciaNFCe() const
{
    QStringList out;
    for (const QString &m : m_parametros.motivosContingencia.split(QLatin1Char(';')))
        if (!m.trimmed().isEmpty())
            out << m.trimmed();
    return out;
}

TStatusNFCe EnvioNFCe::ConsultarStatusNFCe(FitaCupom *fita)
{
    try {
        registra(QString::fromUtf8("Consultando Status do Serviço..."), fita, 0);
        const QString resposta = m_cliente.get(QStringLiteral("nfce/status"));
        const TStatusNFCe s = ValidarStatusNFCe(resposta);
        registra(QStringLiteral("   ") + resposta, fita, 0);
        return s;
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}

QString EnvioNFCe::letraAmbiente()
{
    if (!ambiente.trimmed().isEmpty())
        return em::LetraAmbiente(ambiente);
    // Without the window's label, the server's NFC-e status names it ("P" when it names none).
    try {
        ambiente = ValidarStatusNFCe(m_cliente.get(QStringLiteral("nfce/status"))).Ambiente;
    } catch (const core::Error &) {
        ambiente.clear();
    }
    return em::LetraAmbiente(ambiente);
}

double EnvioNFCe::GerarNFCeNumeroLote(TTipoEnvioNFCe tipo)
{
    return double(m_pdv.nextSequenceValue(tipo == TTipoEnvioNFCe::teNFCE ? QStringLiteral("KORVA_PDV.SQ_NUMERO_LOTE_NFCE")
                                                                          : QStringLiteral("KORVA_PDV.SQ_NUMERO_LOTE_NFE")));
}

bool EnvioNFCe::verificaSituacaoNFCe(const QString &situacao, const QString &operacao, const TFormaEmissao &forma)
{
    bool ok = true;
    if (operacao == QLatin1String("E") && situacao != QLatin1String("D")) {
        aviso(QString::fromUtf8("Atenção! Somente é permitido enviar NFCe em Digitação!") + QLatin1Char('\r') +
              QStringLiteral("Utilize o botão resolver caso tenha NFCe em Processamento."));
        ok = false;
    } else if (operacao == QLatin1String("R") && situacao != QLatin1String("P")) {
        aviso(QString::fromUtf8("Atenção! Somente é permitido resolver NFCe em Processamento!") + QLatin1Char('\r') +
              QString::fromUtf8("Utilize o botão enviar caso tenha NFCe em Digitação."));
        ok = false;
    }
    if (operacao == QLatin1String("E") && forma.codigo != 1 && forma.MotivoContingencia.trimmed().isEmpty()) {
        aviso(QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! "));
        ok = false;
    }
    return ok;
}

// --- the coupon row

void EnvioNFCe::registrarFormaEmissaoNFCe(double idCupom, int codigo)
{
    db::Params p = porCupom(idCupom);
    p.set(QStringLiteral("P_ID_EMISSAO_CUPOM"), codigo, db::ParamType::Integer);
    m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET TIPO_EMISSAO_NFCE = :P_ID_EMISSAO_CUPOM WHERE ID_CUPOM = :P_ID_CUPOM "
                                 "AND COALESCE(ID_TRANSMITIDO, 0) = 0"),
                  p);
}

em::ContextoTx2NFCe EnvioNFCe::contextoTx2(FitaCupom *fita, double idCupom)
{
    em::ContextoTx2NFCe ctx;
    ctx.ambiente = letraAmbiente();
    ctx.descricaoAmbiente = ambiente;
    ctx.parametros = m_parametros;
    ctx.log = [this, fita, idCupom](const QString &texto, bool erro) {
        registra(texto, fita, idCupom, erro ? QColor(Qt::red) : QColor(Qt::black), erro);
    };
    return ctx;
}

void EnvioNFCe::setarNFCeProcessamento(double idCupom)
{
    situacaoCupom(m_pdv, idCupom, edoc::SituacaoDocumento::Processamento, QString::fromUtf8("Problemas ao setar a situação da NFCe para Em Processamento!\r"));
}

void EnvioNFCe::setarNFCeDigitacao(double idCupom)
{
    situacaoCupom(m_pdv, idCupom, edoc::SituacaoDocumento::Digitacao, QString::fromUtf8("Problemas ao setar a situação da NFCe para Digitação\r"));
}

void EnvioNFCe::setarNFCeDenegada(double idCupom)
{
    situacaoCupom(m_pdv, idCupom, edoc::SituacaoDocumento::Denegada, QString::fromUtf8("Problemas ao setar a situação da NFCe para Denegada!\r"));
}

void EnvioNFCe::setarNFCeNaoTransmitida(double idCupom)
{
    situacaoCupom(m_pdv, idCupom, edoc::SituacaoDocumento::NaoTransmitida, QString::fromUtf8("Problemas ao setar a situação da NFCe para Não Transmitido\r"));
}

void EnvioNFCe::setarNFCeAutorizada(const edoc::TRetornoManager &r)
{
    // The authorisation's date as the server gives it; without one, the database server's clock (never the
    // workstation's).
    QDateTime data = QDateTime::fromString(r.dataAutorizacao.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    gravaNaNota(m_pdv, QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "), [&] {
        if (!data.isValid())
            data = m_pdv.serverDateTime();
        db::Params p;
        p.set(QStringLiteral("PROTOCOLO"), r.protocolo, db::ParamType::String);
        p.set(QStringLiteral("DATA"), data, db::ParamType::DateTime);
        p.set(QStringLiteral("CHAVE"), r.chaveAcesso, db::ParamType::String);
        // A denial keeps its protocol as an authorisation does, in the same statement: a denied coupon is never
        // authorised on the way.
        const auto para = r.situacao == QLatin1String("G") ? edoc::SituacaoDocumento::Denegada : edoc::SituacaoDocumento::Autorizada;
        edoc::GravaSituacao(m_pdv, edoc::DocumentoNFCe, r.id_documento, para,
                            QStringLiteral("NUMERO_PROTOCOLO = :PROTOCOLO, DATA_AUTORIZACAO = :DATA, CHAVE_ACESSO = :CHAVE"), p);
    });
}

void EnvioNFCe::tratarRetornoNFCe(const edoc::TRetornoManager &r, FitaCupom *fita, TTipoEnvioNFCe tipo)
{
    const QString &s = r.situacao;
    const double id = r.id_documento;
    if (s == QLatin1String("A")) {
        setarNFCeAutorizada(r);
    } else if (s == QLatin1String("G")) {
        setarNFCeAutorizada(r);
    } else if (s == QLatin1String("P")) {
        setarNFCeProcessamento(id);
    } else if (s == QLatin1String("D")) {
        // Withdrawn from the server only when it goes back to typing here (never an authorised coupon).
        if (edoc::PodeGravarSituacao(m_pdv, edoc::DocumentoNFCe, id, edoc::SituacaoDocumento::Digitacao))
            DescartarNFCe(id, r.chaveAcesso, fita, tipo);
        setarNFCeDigitacao(id);
    } else if (s.isEmpty() || s == QLatin1String("R") || s == QLatin1String("ENVIADA") || s == QLatin1String("RECEBIDA") ||
               s == QLatin1String("REGISTRADA")) {
        setarNFCeDigitacao(id);
    }
}

// --- consultation

edoc::TRetornoManager EnvioNFCe::consultarNFCeManager(const QString &chave, bool nfe, double idCupom)
{
    const QString caminho = nfe ? QStringLiteral("nfe/consulta?limite=1&Campos=%1&Visao=TspdNFe&Filtro=chave=%2")
                                : QStringLiteral("nfce/consulta?limite=1&Campos=%1&Visao=TspdNFCe&Filtro=chave=%2");
    const QString resposta = consulta(m_cliente, caminho.arg(QLatin1String(CamposConsulta), chave));
    edoc::TRetornoManager r = lerRetornoNFCe(resposta, idCupom, delimitador());
    r.retorno_completo = resposta;
    if (r.descricaoRetorno == QLatin1String("100") || r.codigoRetorno == QLatin1String("100") || r.codigoRetorno == QLatin1String("150"))
        r.descricaoRetorno = nfe ? QStringLiteral("Autorizado o uso da NFe")
                             : r.codigoRetorno != QLatin1String("150") ? QStringLiteral("Autorizado o uso da NFCe")
                                                                       : QString::fromUtf8("Autorizado o uso da NFCe, Autorização Fora Do Prazo");
    return r;
}

edoc::TRetornoManager EnvioNFCe::ConsultarNFCe(double idCupom, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo)
{
    registra(Linha40, fita, idCupom);
    registra(QStringLiteral("Consultando NFCe..."), fita, idCupom);
    registra(QStringLiteral("   Aguardando retorno da SEFAZ..."), fita, idCupom);
    const edoc::TRetornoManager r = consultarNFCeManager(chave, tipo != TTipoEnvioNFCe::teNFCE, idCupom);
    registra(QStringLiteral("   ") + r.descricaoRetorno, fita, idCupom);
    registra(QString::fromUtf8("Término da Consulta."), fita, idCupom);
    registra(Linha40, fita, idCupom);
    return r;
}

edoc::TRetornoManager EnvioNFCe::processarRetornoManagerNFCe(const QString &resposta, const QString &modo, double idCupom, TTipoEnvioNFCe tipo)
{
    try {
        const QString t = resposta.toUpper();
        bool contingencia = false;
        if (modo == QLatin1String("FS-DA"))
            contingencia = t.contains(QLatin1String("REGISTRADA")) && t.contains(QLatin1String("999"));
        else if (modo == QLatin1String("DPEC"))
            contingencia = t.contains(QLatin1String("DPEC")) && t.contains(QLatin1String("124")) && t.contains(QLatin1String("RECEBIDO"));
        else if (modo == QLatin1String("OFFLINE"))
            contingencia = t.contains(QLatin1String("REGISTRADA"));
        else if (modo == QLatin1String("FSDA") || modo == QLatin1String("Contingencia Offline"))
            contingencia = true;
        edoc::TRetornoManager r = lerRetornoNFCe(resposta, idCupom, delimitador());
        r.retorno_completo = resposta;
        if (contingencia) {
            if (modo == QLatin1String("FS-DA")) {
                r.codigoRetorno = QStringLiteral("999");
            } else if (modo == QLatin1String("DPEC")) {
                r.codigoRetorno = QStringLiteral("124");
            } else if (modo == QLatin1String("OFFLINE")) {
                r.situacao = QStringLiteral("R");
                r.descricaoSituacao = QString::fromUtf8("Em Digitação");
            } else if (r.situacao != QLatin1String("REGISTRADA")) {
                r.situacao = QStringLiteral("P");
                r.descricaoSituacao = QStringLiteral("Processamento");
            }
            r.descricaoRetorno = (tipo == TTipoEnvioNFCe::TeNFE ? QString::fromUtf8("NFe emitida em Contingência ") : QString::fromUtf8("NFCe emitida em Contingência ")) + modo;
            r.descricaoFormaEmissao = modo;
        }
        return r;
    } catch (const std::exception &e) {
        throw core::Exception(QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! \r") + QString::fromUtf8(e.what()));
    }
}

// --- the send

bool EnvioNFCe::EnviarNFCe(double idCupom, FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo)
{
    m_ultimo = {};
    const db::ResultSet q = m_pdv.query(QStringLiteral("SELECT SITUACAO, CHAVE_ACESSO, NUMERO_CUPOM, CRIACAO_USER, TIPO_EMISSAO_NFCE, DATA_EMISSAO "
                                                       "FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"),
                                        porCupom(idCupom));
    if (q.isEmpty())
        return false;
    if (q.value(0, 4).isNull() || q.value(0, 4).toInt() != forma.codigo)
        registrarFormaEmissaoNFCe(idCupom, forma.codigo);
    // A coupon not yet authorised, issued this month, goes out with today's date (the server's).
    const QString situacao = q.value(0, 0).toString();
    const QDateTime emissao = q.value(0, 5).toDateTime();
    const QDateTime agora = m_pdv.serverDateTime();
    if (situacao != QLatin1String("A") && emissao.isValid() && emissao.date().year() == agora.date().year() &&
        emissao.date().month() == agora.date().month()) {
        db::Params p = porCupom(idCupom);
        p.set(QStringLiteral("DATA"), agora, db::ParamType::DateTime);
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET DATA_EMISSAO = :DATA WHERE ID_CUPOM = :P_ID_CUPOM"), p);
    }
    if (!verificaSituacaoNFCe(situacao, QStringLiteral("E"), forma))
        return false;
    // The CF-e is sent by its own routine (EnviarCFeSAT).
    if (tipo == TTipoEnvioNFCe::TeCFE)
        return false;
    m_ultimo = tipo == TTipoEnvioNFCe::TeNFE ? enviarNFePDV(fita, forma, tipo, idCupom) : enviarLoteNFCe(fita, forma, tipo, idCupom);
    if (m_ultimo.descricaoRetorno.contains(QLatin1String("Exception")))
        return false;
    const QString agoraSituacao =
        m_pdv.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), porCupom(idCupom)).toString();
    if (agoraSituacao == QLatin1String("A") || agoraSituacao == QLatin1String("G"))
        return true;
    // A contingency emission counts as sent only once the server registered it.
    const QString &s = m_ultimo.situacao;
    return forma.codigo != 1 && (s == QLatin1String("R") || s == QLatin1String("REGISTRADA") || s == QLatin1String("ENVIADA"));
}

edoc::TRetornoManager EnvioNFCe::enviarLoteNFCe(FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo, double idCupom)
{
    edoc::TRetornoManager r;
    r.id_documento = idCupom;
    try {
        if (consultarNumeracaoAutomatica(m_cliente, QStringLiteral("NFCE")) == QLatin1String("1"))
            throw core::Exception(QString::fromUtf8("Atenção! Operação não permitida!") + QLatin1Char('\r') +
                                  QStringLiteral("    O ducumento NFC-e está com numeração") + QLatin1Char('\r') +
                                  QString::fromUtf8("      automática ativa no ManagerEdoc."));
        QStringList lote{em::Tx2::Formato, QStringLiteral("NumLote=") + QString::number(qint64(GerarNFCeNumeroLote(TTipoEnvioNFCe::teNFCE)))};
        registra(QString(), fita, idCupom);
        registra(Linha40, fita, idCupom);
        registra(QString::fromUtf8("Início do Envio da NFCe a SEFAZ"), fita, idCupom);
        registra(QStringLiteral(" "), fita, idCupom);

        setarNFCeProcessamento(idCupom);
        TNFCe cupom;
        cupom.id_NFCe = idCupom;
        cupom.TipoEnvio = tipo;
        try {
            em::montarTx2NFCe(m_pdv, cupom, contextoTx2(fita, idCupom));
        } catch (const em::PagamentoForaDeVigencia &e) {
            // Nothing goes to the server: the coupon is back in typing, as before the send (the builder has
            // logged the message in red).
            setarNFCeDigitacao(idCupom);
            r.descricaoRetorno = e.mensagem();
            throw SemEnvio{};
        }
        lote << cupom.NFCe;
        const QString chave = m_pdv.scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), porCupom(idCupom))
                                  .toString();
        if (chave.mid(34, 1) == QLatin1String("9") && forma.codigo != 9)
            lote << em::Tx2::IgnorarModo;
        const QString texto = lote.join(QStringLiteral("\r\n"));
        em::gravarTx2NFCe(m_pdv, idCupom, texto);

        registra(QStringLiteral("   Enviando arquivo..."), fita, idCupom);
        registra(QStringLiteral("   Aguardando retorno da SEFAZ..."), fita, idCupom);
        const QString respostaEnvio = m_cliente.post(QStringLiteral("nfce/envia"), {QStringLiteral("arquivo=") + codificaCampo(texto)});
        const QString respostaConsulta = consulta(m_cliente, QStringLiteral("nfce/consulta?&Campos=%1&Visao=TspdNFCe&Filtro=chave=%2&Ordem=handle desc")
                                                                .arg(QLatin1String(CamposConsulta), chave));

        registra(QStringLiteral("   Processando retorno da SEFAZ..."), fita, idCupom);
        r = processarRetornoManagerNFCe(respostaConsulta, forma.descricao, idCupom);
        if (r.chaveAcesso.isEmpty())
            r.chaveAcesso = chave;
        gravaNaNota(m_pdv, QStringLiteral("Ocorreu o seguinte erro ao gravar o XML de retorno: "), [&] {
            db::Params p = porCupom(idCupom);
            p.set(QStringLiteral("XML"), em::extrairXmlCData(r.xmlDestinatario), db::ParamType::String);
            p.set(QStringLiteral("RETORNO"), respostaConsulta, db::ParamType::String);
            m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET XML_SEFAZ = :XML, RETORNO_SEFAZ = :RETORNO WHERE ID_CUPOM = :P_ID_CUPOM"), p);
        });
        tratarRetornoNFCe(r, fita, tipo);
        if (r.situacao != QLatin1String("A"))
            em::validaException(respostaEnvio, delimitador());

        registraResultadoEnvio(r, forma, tipo, fita, idCupom);
    } catch (const SemEnvio &) {
    } catch (const std::exception &e) {
        const QString mensagem = QString::fromUtf8(e.what());
        registraFalhaEnvio(mensagem, fita, idCupom);
        r.descricaoRetorno = mensagem;
        exceptionStandBy = mensagem.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
    }
    registra(QStringLiteral(" "), fita, idCupom);
    registra(QString::fromUtf8("Término do Envio da NFCe a SEFAZ"), fita, idCupom);
    registra(Linha40, fita, idCupom);
    return r;
}

void EnvioNFCe::registraResultadoEnvio(const edoc::TRetornoManager &r, const TFormaEmissao &forma, TTipoEnvioNFCe tipo, FitaCupom *fita, double idCupom)
{
    const QString &s = r.situacao;
    const bool autorizado = s == QLatin1String("A");
    const bool registrado =
        forma.codigo != 1 && (s == QLatin1String("R") || s == QLatin1String("ENVIADA") || s == QLatin1String("REGISTRADA"));
    if (autorizado)
        registra(QStringLiteral("   Autorizado o uso da ") + palavraDocumento(tipo), fita, idCupom, VerdeFita, true);
    else
        registra(QStringLiteral("   ") + r.descricaoRetorno, fita, idCupom, registrado ? VerdeFita : QColor(Qt::red), true);
    if (autorizado || registrado)
        ImprimirNFe_NFCeManagerEdoc(0, r.chaveAcesso, tipo, QStringLiteral("I"));
}

void EnvioNFCe::registraFalhaEnvio(const QString &mensagem, FitaCupom *fita, double idCupom)
{
    try {
        registra(QStringLiteral("   ") + mensagem, fita, idCupom, Qt::red, true);
    } catch (const std::exception &) {
    }
}

// --- resolve, discard

QString EnvioNFCe::ResolverNFCe(double idCupom, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo)
{
    QString resultado;
    const QString documento = palavraDocumento(tipo);
    const bool nfe = tipo != TTipoEnvioNFCe::teNFCE;
    registra(Linha40, fita, 0);
    registra(QStringLiteral("Consultando a ") + documento + QStringLiteral("..."), fita, 0);
    try {
        const edoc::TRetornoManager consultado = consultarNFCeManager(chave, nfe, idCupom);
        const QString &s = consultado.situacao;
        const bool decidido = s == QLatin1String("A") || s == QLatin1String("G");
        if (decidido && m_pdv.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), porCupom(idCupom)).toString() ==
                            QLatin1String("P")) {
            // The authority decided while the coupon waited for an answer that never came: the row takes the
            // decision; nothing is posted.
            tratarRetornoNFCe(consultado, fita, tipo);
            registra(consultado.descricaoRetorno, fita, 0);
            registra(Linha40, fita, 0);
            return resultado;
        }
        if (!(s == QLatin1String("P") || s == QLatin1String("REGISTRADA") || s == QLatin1String("ENVIADA") || s == QLatin1String("RECEBIDA"))) {
            registra(QStringLiteral("Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido podem ser resolvidos!"), fita, 0);
            registra(Linha40, fita, 0);
            return resultado;
        }
        registra(QStringLiteral("Resolvendo..."), fita, 0);
        const QString resposta =
            pedido([&] { return m_cliente.post(familia(tipo) + QStringLiteral("/resolve"), {QStringLiteral("chaveNota=") + codificaCampo(chave)}); });
        resultado = globals::RemoveAcentos(resposta);
        em::validaException(resposta, delimitador());
        const edoc::TRetornoManager r = consultarNFCeManager(chave, nfe, idCupom);
        tratarRetornoNFCe(r, fita, tipo);
        registra(r.descricaoRetorno, fita, 0);
        exceptionStandBy = false;
    } catch (const FalhaTransporte &e) {
        // No answer (a time-out, a dropped connection): the authority may be authorising the coupon, so it is
        // neither discarded nor put back in typing; the next resolve asks again.
        registra(QStringLiteral("   ") + e.message(), fita, 0);
        exceptionStandBy = false;
    } catch (const std::exception &e) {
        // The server answered with an error. Only its explicit states discard a coupon (a rejection, applied
        // above); an error answer leaves the server's copy alone and puts the coupon back in typing.
        const QString mensagem = QString::fromUtf8(e.what());
        registra(QStringLiteral("   ") + mensagem, fita, 0);
        exceptionStandBy = mensagem.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
        setarNFCeDigitacao(idCupom);
    }
    registra(Linha40, fita, 0);
    return resultado;
}

void EnvioNFCe::DescartarNFCe(double idCupom, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo)
{
    registra(Linha40, fita, idCupom);
    registra(QStringLiteral("   Descartando ") + palavraDocumento(tipo) + QStringLiteral("..."), fita, idCupom);
    QString resposta;
    try {
        resposta = m_cliente.post(familia(tipo) + QStringLiteral("/descarta"), {QStringLiteral("chaveNota=") + codificaCampo(chave)});
        em::validaException(resposta, delimitador());
    } catch (const std::exception &e) {
        throw core::Exception(QStringLiteral("Problemas ao descartar no Manager e-Doc! ") + QString::fromUtf8(e.what()));
    }
    registra(QStringLiteral("   ") + resposta, fita, idCupom);
    registra(Linha40, fita, idCupom);
}

// --- cancellation

bool EnvioNFCe::caixaFechado(double idCupom)
{
    return m_pdv
               .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PDV.FECHAMENTO F JOIN KORVA_PDV.CUPOM C ON C.SEQUENCIAL_PDV = F.SEQUENCIAL_PDV "
                                      "WHERE C.ID_CUPOM = :P_ID_CUPOM AND F.DATA_FECHAMENTO >= C.CRIACAO_DATA"),
                       porCupom(idCupom))
               .toInt() > 0;
}

void EnvioNFCe::CancelarNFCe(double idCupom, const QString &chave, const QString &justificativa, FitaCupom *fita, const QString &usuario,
                             TTipoEnvioNFCe tipo)
{
    (void)chave; // the key of the coupon row is the one cancelled
    const QString documento = palavraDocumento(tipo);
    registra(Linha40, fita, idCupom);
    registra(QStringLiteral("Cancelando ") + documento + QStringLiteral("..."), fita, idCupom);
    const db::ResultSet q = m_pdv.query(QStringLiteral("SELECT CANCELAMENTO_DATA, SITUACAO, CANCELAMENTO_MOTIVO, NUMERO_CUPOM, DATA_EMISSAO, "
                                                       "CHAVE_ACESSO, ID_CUPOM FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"),
                                        porCupom(idCupom));
    if (q.isEmpty() || q.value(0, 1).toString() != QLatin1String("A")) {
        aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!"));
    } else {
        const QString chaveCupom = q.value(0, 5).toString();
        const bool feito = cancelaNaTransacao(idCupom, fita, [&]() -> std::optional<QString> {
            setarSituacaoNFCeCancelada(m_pdv.serverDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), justificativa, usuario, idCupom);
            const QString resposta = m_cliente.post(familia(tipo) + QStringLiteral("/cancela"),
                                                    {QStringLiteral("ChaveNota=") + chaveCupom + QStringLiteral("&Justificativa=") + codificaCampo(justificativa),
                                                     QStringLiteral("CNPJ=") + m_parametros.cnpj,
                                                     QStringLiteral("Grupo=") + codificaCampo(m_parametros.grupo.toString())});
            em::validaException(resposta, delimitador());
            edoc::TRetornoManager r = lerRetornoCancelamentoNFCe(resposta, delimitador());
            const QString textoCancelamento = r.descricaoRetorno;
            const QString protocolo = r.protocoloCancelamento;
            if (tipo != TTipoEnvioNFCe::TeCFE)
                r = consultarNFCeManager(chaveCupom, tipo != TTipoEnvioNFCe::teNFCE, idCupom);
            if (r.situacao != QLatin1String("C"))
                return textoCancelamento;
            const QString protocoloCancelamento = r.protocoloCancelamento.isEmpty() ? protocolo : r.protocoloCancelamento;
            gravaNaNota(m_pdv, QStringLiteral("Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: "), [&] {
                db::Params p = porCupom(idCupom);
                p.set(QStringLiteral("PROTOCOLO"), protocoloCancelamento, db::ParamType::String);
                m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CANCELAMENTO_PROTOCOLO = :PROTOCOLO WHERE ID_CUPOM = :P_ID_CUPOM"), p);
            });
            registra(QStringLiteral("   Evento Registrado e Vinculado a ") + documento + QStringLiteral("!"), fita, idCupom, VerdeFita, true);
            return std::nullopt;
        });
        if (!feito) {
            // The caller's operation stops here.
            registra(Linha40, fita, idCupom);
            core::Abort();
        }
    }
    registra(Linha40, fita, idCupom);
}

bool EnvioNFCe::cancelaNaTransacao(double idCupom, FitaCupom *fita, const std::function<std::optional<QString>()> &passo)
{
    if (!m_pdv.inTransaction())
        m_pdv.startTransaction();
    try {
        if (caixaFechado(idCupom))
            throw core::Exception(QString::fromUtf8("Fechamento de caixa já realizado."));
        const std::optional<QString> recusa = passo();
        if (recusa) {
            // Undone first, so that the refusal's line stays in the coupon's log.
            if (m_pdv.inTransaction())
                m_pdv.rollback();
            registra(QStringLiteral("   ") + *recusa, fita, idCupom, Qt::red, true);
        } else if (m_pdv.inTransaction()) {
            m_pdv.commit();
        }
        return true;
    } catch (const std::exception &e) {
        const QString mensagem = QString::fromUtf8(e.what());
        if (m_pdv.inTransaction())
            m_pdv.rollback();
        if (erros)
            erros(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + mensagem);
        registra(QStringLiteral("   ") + mensagem, fita, idCupom, Qt::red, true);
        return false;
    }
}

// --- the points of sale's emission type

// The typed reasons are bound, never written into the statement's text. The point-of-sale connection reaches
// the ERP's schemas too, so that both connection kinds run here.
void EnvioNFCe::AtualizarTipoEmissaoPDVs(const QString &tipoEmissao, TTipoConexao tipoConexao, double codigoEmpresa, const QString &motivo,
                                         const QDateTime &dataContingencia)
{
    (void)tipoConexao;
    gravaNaNota(m_pdv, QString(), [&] {
        db::Params p;
        p.set(QStringLiteral("TIPO"), tipoEmissao, db::ParamType::String);
        p.set(QStringLiteral("DATA"), dataContingencia.isValid() ? QVariant(dataContingencia) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("MOTIVO"), motivo, db::ParamType::String);
        p.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float);
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.PDV SET TIPO_EMISSAO = :TIPO, CONTINGENCIA_DATA = :DATA, CONTINGENCIA_MOTIVO = :MOTIVO "
                                     "WHERE CODIGO_EMPRESA = :EMPRESA AND ATIVO = 1"),
                      p);
    });
}

void EnvioNFCe::InserirLogTipoEmissao(double sequencialPdv, double tipoEmissao, double idUsuario, double codigoEmpresa, const QString &motivo,
                                      const QString &usuario, const QString &contingenciaForma, TTipoConexao tipoConexao)
{
    (void)tipoConexao;
    gravaNaNota(m_pdv, QString(), [&] {
        const db::ResultSet pdvs = m_pdv.query(QStringLiteral("SELECT SEQUENCIAL_PDV, CONTINGENCIA_DATA FROM KORVA_PDV.PDV WHERE CODIGO_EMPRESA = :EMPRESA "
                                                              "AND ATIVO = 1 AND MODO_INTEGRACAO = 'ONLINE' ORDER BY SEQUENCIAL_PDV"),
                                               db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float));
        const QDateTime agora = m_pdv.serverDateTime();
        for (int k = 0; k < pdvs.rowCount(); ++k) {
            const double pdv = pdvs.value(k, 0).toDouble();
            const QVariant data = pdvs.value(k, 1).isNull() ? QVariant(agora) : pdvs.value(k, 1);
            const QString texto = pdv == sequencialPdv ? motivo
                                                       : QString(QString::fromUtf8("Tipo Emissão Alterado pelo PDV:  ") + QString::number(qint64(sequencialPdv)) +
                                                                 QStringLiteral(" Motivo: ") + motivo)
                                                             .left(256);
            db::Params p;
            p.set(QStringLiteral("ID"), m_pdv.nextSequenceValue(QStringLiteral("KORVA_PDV.SQ_PDV_LOG_TIPO_EMISSAO")), db::ParamType::Integer);
            p.set(QStringLiteral("PDV"), pdv, db::ParamType::Float);
            p.set(QStringLiteral("DATA"), data, db::ParamType::DateTime);
            p.set(QStringLiteral("MOTIVO"), texto, db::ParamType::String);
            p.set(QStringLiteral("TIPO"), tipoEmissao, db::ParamType::Float);
            p.set(QStringLiteral("USUARIO"), usuario, db::ParamType::String);
            p.set(QStringLiteral("ID_USUARIO"), idUsuario, db::ParamType::Float);
            p.set(QStringLiteral("FORMA"), contingenciaForma, db::ParamType::String);
            m_pdv.execute(QStringLiteral("INSERT INTO KORVA_PDV.PDV_LOG_TIPO_EMISSAO (ID_PDV_LOG_TIPO_EMISSAO, SEQUENCIAL_PDV, DATA, MOTIVO, TIPO_EMISSAO, "
                                         "USUARIO, ID_USUARIO, CONTINGENCIA_FORMA) VALUES (:ID, :PDV, :DATA, :MOTIVO, :TIPO, :USUARIO, :ID_USUARIO, :FORMA)"),
                          p);
        }
    });
}

// --- voiding

edoc::TRetornoManager EnvioNFCe::InutilizarNFCe(const QString &serie, const QString &notaIni, const QString &notaFin, const QString &motivo,
                                                bool mostrarExcecao, TTipoEnvioNFCe tipo)
{
    const QString ano = m_pdv.serverDateTime().toString(QStringLiteral("yy"));
    const QString resposta = m_cliente.post(familia(tipo) + QStringLiteral("/inutiliza"),
                                            {QStringLiteral("Ano=") + ano, QStringLiteral("Serie=") + codificaCampo(serie),
                                             QStringLiteral("NFIni=") + codificaCampo(notaIni), QStringLiteral("NFFin=") + codificaCampo(notaFin),
                                             QStringLiteral("CNPJ=") + m_parametros.cnpj, QStringLiteral("Justificativa=") + codificaCampo(motivo)});
    edoc::TRetornoManager r = lerRetornoCancelamentoNFCe(resposta, delimitador());
    r.protocoloCancelamento.clear();
    if (mostrarExcecao && rejeicaoInutilizacaoNFCe(resposta, delimitador())) {
        em::validaException(resposta, delimitador());
        throw core::Exception(r.descricaoRetorno.isEmpty() ? resposta : r.descricaoRetorno);
    }
    return r;
}

} // namespace korva::edoc_manager
