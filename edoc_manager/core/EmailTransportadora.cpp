#include "edoc_manager/core/EmailTransportadora.h"

#include "edoc_manager/core/ArquivoEmbarque.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/formats/DateTime.h"

#include <QDateTime>

#include <optional>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

const QString kFimLinhaTransportadora = QStringLiteral("\r\n");

QString inteiroTransportadora(const QVariant &v)
{
    return QString::number(qint64(v.toDouble()));
}

} // namespace

EmailTransportadora::EmailTransportadora(db::Connection &conexao, Log log) : m_conexao(conexao), m_log(std::move(log)) {}

void EmailTransportadora::log(const QString &texto) const
{
    if (m_log)
        m_log(texto, Qt::black);
}

QString EmailTransportadora::SQLTransportadora()
{
    return QStringLiteral(
        "SELECT R.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRANSPORTADORA, T.ID_AUTO_TEXTO, E.EMAIL AS E_MAIL,\n"
        "       NS.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA, NS.DATA_EMISSAO, NF.CHAVE_ACESSO, NS.PESO_BRUTO, NS.VALOR_TOTAL,\n"
        "       R.PLACA_VEICULO, T.RAZAO_SOCIAL, NF.ID_NOTA_FISCAL\n"
        "  FROM KORVA_VEN.ROMANEIO R\n"
        "  JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE\n"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
        " WHERE T.ENVIAR_EMAIL_TRANSPORTADORA = 1\n"
        "   AND R.SEQUENCIAL_ROMANEIO IN (SELECT N2.SEQUENCIAL_ROMANEIO\n"
        "                                   FROM KORVA_MAT.NOTA_SAIDA N2\n"
        "                                   JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = 15 AND C.NUMERO = N2.ID_NOTA_FISCAL)\n"
        " ORDER BY R.SEQUENCIAL_ROMANEIO DESC, NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA");
}

QString EmailTransportadora::SQLDadosEmailTransp()
{
    return QStringLiteral("SELECT EMP.MAIL_FATURAMENTO_SAIDA AS REMETENTE, EE.EMAIL AS DESTINO, EMP.RAZAO_SOCIAL\n"
                          "  FROM KORVA_VEN.TRANSPORTADORA T\n"
                          "  JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = T.ID_ENTIDADE\n"
                          "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          " WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA\n"
                          " ORDER BY EE.ID_ENTIDADE_EMAIL");
}

void EmailTransportadora::EnviarEmailTransportadora(const std::vector<NotaEmailTransportadora> &selecao)
{
    m_conexao.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 15"));
    double codigoEmpresa = 0;
    for (const NotaEmailTransportadora &n : selecao) {
        codigoEmpresa = n.codigoEmpresa;
        if (n.situacao == QLatin1String("A"))
            m_conexao.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, :NUMERO)"),
                              db::Params{}.set(QStringLiteral("NUMERO"), n.idNotaFiscal, db::ParamType::Float));
    }
    const db::ResultSet notas = m_conexao.query(SQLTransportadora());
    if (notas.isEmpty())
        return;
    log(QStringLiteral("Enviando e-mail para Transportadora ..."));
    // The notifications are dated by the database server's day.
    const QDateTime hoje = m_conexao.scalar(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().date().startOfDay();

    const auto campo = [&notas](int linha, const char *nome) { return notas.value(linha, QString::fromLatin1(nome)); };
    int linha = 0;
    while (linha < notas.rowCount()) {
        // A group: the e-mail text and the carrier's addresses read at its first invoice.
        const QVariant romaneio = campo(linha, "SEQUENCIAL_ROMANEIO");
        const QVariant transportadora = campo(linha, "SEQUENCIAL_TRANSPORTADORA");
        const db::ResultSet texto = m_conexao.query(
            QStringLiteral("SELECT ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO FROM KORVA.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO"),
            db::Params{}.set(QStringLiteral("ID_AUTO_TEXTO"), campo(linha, "ID_AUTO_TEXTO"), db::ParamType::Float));
        const db::ResultSet enderecos = m_conexao.query(
            SQLDadosEmailTransp(), db::Params{}
                                       .set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float)
                                       .set(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), transportadora, db::ParamType::Float));
        const QString razaoEmpresa = enderecos.isEmpty() ? QString() : enderecos.value(0, QStringLiteral("RAZAO_SOCIAL")).toString();
        const auto substitui = [&](QString t) {
            t.replace(QStringLiteral("<placa_veiculo>"), campo(linha, "PLACA_VEICULO").toString(), Qt::CaseInsensitive);
            t.replace(QStringLiteral("<sequencial_romaneio>"), inteiroTransportadora(romaneio), Qt::CaseInsensitive);
            t.replace(QStringLiteral("<razao_social_empresa>"), razaoEmpresa, Qt::CaseInsensitive);
            t.replace(QStringLiteral("<razao_social_transportadora>"), campo(linha, "RAZAO_SOCIAL").toString(), Qt::CaseInsensitive);
            return t;
        };
        const QString assunto = texto.isEmpty() ? QString() : substitui(texto.value(0, 0).toString());
        QString corpo = texto.isEmpty() ? QString() : substitui(texto.value(0, 1).toString());

        QString lista;
        int quantidade = 0;
        QVariant idNotaFiscal;
        QStringList chaves;
        while (linha < notas.rowCount() && quantidade < NotasPorEmailTransportadora &&
               campo(linha, "SEQUENCIAL_ROMANEIO") == romaneio) {
            const QDateTime emissao = campo(linha, "DATA_EMISSAO").toDateTime();
            lista += QStringLiteral("     Pedido: ") + textoValorCampo(campo(linha, "SEQUENCIAL_PEDIDO")) + kFimLinhaTransportadora +
                     QStringLiteral("     Nota: ") + textoValorCampo(campo(linha, "NOTA_SAIDA")) + kFimLinhaTransportadora +
                     QStringLiteral("     Data: ") + (emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + kFimLinhaTransportadora +
                     QStringLiteral("     Chave de Acesso: ") + campo(linha, "CHAVE_ACESSO").toString() + kFimLinhaTransportadora +
                     QStringLiteral("     Peso Bruto: ") + textoValorCampo(campo(linha, "PESO_BRUTO")) + QStringLiteral(" Kg ") + kFimLinhaTransportadora +
                     QStringLiteral("     Valor Total: R$ ") + textoValorCampo(campo(linha, "VALOR_TOTAL")) + kFimLinhaTransportadora + kFimLinhaTransportadora;
            idNotaFiscal = campo(linha, "ID_NOTA_FISCAL");
            chaves << campo(linha, "CHAVE_ACESSO").toString();
            ++quantidade;
            ++linha;
        }
        if (quantidade == NotasPorEmailTransportadora && linha < notas.rowCount() && campo(linha, "SEQUENCIAL_ROMANEIO") == romaneio)
            lista += QStringLiteral("CONTINUE...");
        corpo.replace(QStringLiteral("<lista_dados_notas>"), lista, Qt::CaseInsensitive);

        if (texto.isEmpty()) {
            log(QStringLiteral("Texto de E-mail da Transportadora (") + inteiroTransportadora(transportadora) + QStringLiteral(") não configurado!"));
            continue;
        }
        if (enderecos.isEmpty()) {
            log(QStringLiteral("Nenhum e-mail da Transportadora (") + inteiroTransportadora(transportadora) + QStringLiteral(") configurado!"));
            continue;
        }
        bool algum = false;
        // The group's files, made once for all its addresses (again at the next address when making them failed).
        std::optional<std::vector<Anexo>> arquivos;
        for (int e = 0; e < enderecos.rowCount(); ++e) {
            db::Transaction t(m_conexao);
            try {
                db::Params p;
                p.set(QStringLiteral("ID"), m_conexao.nextSequenceValue(QStringLiteral("KORVA.SQ_NOTIFICACAO")), db::ParamType::Integer);
                p.set(QStringLiteral("PROCESSO"), texto.value(0, 2), db::ParamType::Float);
                p.set(QStringLiteral("REMETENTE"), enderecos.value(e, QStringLiteral("REMETENTE")).toString(), db::ParamType::String);
                p.set(QStringLiteral("DESTINATARIO"), enderecos.value(e, QStringLiteral("DESTINO")).toString(), db::ParamType::String);
                p.set(QStringLiteral("ASSUNTO"), assunto, db::ParamType::String);
                p.set(QStringLiteral("MENSAGEM"), corpo, db::ParamType::String);
                p.set(QStringLiteral("CHAVE"), inteiroTransportadora(idNotaFiscal), db::ParamType::String);
                p.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float);
                p.set(QStringLiteral("HOJE"), hoje, db::ParamType::DateTime);
                m_conexao.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, "
                                                 "USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, "
                                                 "CHAVE, CODIGO_EMPRESA) VALUES (:ID, :PROCESSO, :HOJE, TRIM(USER), 'E', "
                                                 ":REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, 'KORVA_NFE.NOTA_FISCAL', :CHAVE, "
                                                 ":EMPRESA)"),
                                  p);
                if (anexos && !arquivos) {
                    std::vector<Anexo> feitos;
                    for (const QString &chave : chaves)
                        for (Anexo &a : anexos(chave))
                            feitos.push_back(std::move(a));
                    arquivos = std::move(feitos);
                }
                if (arquivos)
                    for (const Anexo &a : *arquivos) {
                        db::Params pa;
                        pa.set(QStringLiteral("ID"), m_conexao.nextSequenceValue(QStringLiteral("KORVA.SQ_NOTIFICACAO_ANEXO")), db::ParamType::Integer);
                        pa.set(QStringLiteral("NOTIFICACAO"), p.value(QStringLiteral("ID")), db::ParamType::Integer);
                        pa.set(QStringLiteral("ANEXO"), a.conteudo, db::ParamType::Blob);
                        pa.set(QStringLiteral("NOME"), a.nomeArquivo, db::ParamType::String);
                        m_conexao.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, "
                                                         "NOME_ARQUIVO) VALUES (:ID, :NOTIFICACAO, :ANEXO, :NOME)"),
                                          pa);
                    }
                t.commit();
                algum = true;
            } catch (const std::exception &) {
                t.rollback();
                log(QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"));
            }
        }
        if (algum)
            log(QStringLiteral("E-mail do Romaneio (") + inteiroTransportadora(romaneio) + QStringLiteral(") enviado para Transportadora (") +
                inteiroTransportadora(transportadora) + QStringLiteral(")."));
    }
    log(QStringLiteral("Envio de email para Transportadora finalizado."));
}

} // namespace korva::edoc_manager
